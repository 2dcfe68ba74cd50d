import type { ReactNode } from "react";

// The small marks of list and table cells.

function CellIcon({ modifier, label, children }: { modifier: string; label: string; children: ReactNode }) {
  return (
    <svg
      className={`os-icon ${modifier}`}
      viewBox="0 0 16 16"
      width="13"
      height="13"
      role="img"
      aria-label={label}
    >
      {children}
    </svg>
  );
}

export function LockIcon() {
  return (
    <CellIcon modifier="os-icon--lock" label="Locked">
      <path d="M4 7V5a4 4 0 0 1 8 0v2h1v8H3V7h1Zm2 0h4V5a2 2 0 0 0-4 0v2Z" fill="currentColor" />
    </CellIcon>
  );
}

export function FlagIcon() {
  return (
    <CellIcon modifier="os-icon--flag" label="Flagged">
      <path d="M3 1h1v14H3V1Zm2 1h8l-2 3.5L13 9H5V2Z" fill="currentColor" />
    </CellIcon>
  );
}

export function ClockIcon({ tone }: { tone: "overdue" | "soon" | "none" }) {
  return (
    <CellIcon
      modifier={`os-icon--clock os-icon--${tone}`}
      label={tone === "none" ? "Next contact" : tone === "overdue" ? "Overdue" : "Soon"}
    >
      <circle cx="8" cy="8" r="6.5" fill="none" stroke="currentColor" strokeWidth="1.5" />
      <path d="M8 4v4.5l3 1.5" fill="none" stroke="currentColor" strokeWidth="1.5" />
    </CellIcon>
  );
}
