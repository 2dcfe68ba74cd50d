import "../../workspace/table/sortableTable.css";

/** The colours a tag can take; none leaves it plain. */
export type TagTone = "green" | "yellow" | "orange" | "red" | "blue" | "purple" | "gray";

/** A small coloured label, in the shared table's tag style. */
export function Tag({
  tone,
  children,
  title,
}: {
  tone?: TagTone;
  children: React.ReactNode;
  title?: string;
}) {
  return (
    <span className={`os-tag${tone ? ` os-tag--${tone}` : ""}`} title={title}>
      {children}
    </span>
  );
}
