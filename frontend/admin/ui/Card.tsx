import type { ReactNode } from "react";

/** A titled card of the administration pages, with an optional item at the right of its title. */
export function Card({
  title,
  aside,
  children,
}: {
  title: ReactNode;
  aside?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section className="os-admin-card">
      <header className="os-admin-card__title">
        <span>{title}</span>
        {aside}
      </header>
      {children}
    </section>
  );
}

/** A label and its value on one line of a card. */
export function CardRow({ label, children }: { label: ReactNode; children?: ReactNode }) {
  return (
    <div className="os-admin-card__row">
      <span className="os-admin-card__label">{label}</span>
      <span className="os-admin-card__value">{children}</span>
    </div>
  );
}

/** A figure with its label under it. */
export function Stat({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="os-admin-stat">
      <span className="os-admin-stat__value">{value}</span>
      <span className="os-admin-stat__label">{label}</span>
    </div>
  );
}
