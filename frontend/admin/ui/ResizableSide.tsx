import type { ReactNode } from "react";
import { useSideColumn } from "./useSideColumn";

/** A right column with the divider at its left edge that drags its width, kept under `storageKey`. */
export function ResizableSide({
  storageKey,
  className,
  label,
  children,
}: {
  storageKey: string;
  className: string;
  label: string;
  children: ReactNode;
}) {
  const side = useSideColumn(storageKey);
  return (
    <>
      <div className="os-admin-divider" onPointerDown={side.onDividerPointerDown} aria-hidden="true" />
      <aside ref={side.columnRef} className={className} style={{ width: side.width }} aria-label={label}>
        {children}
      </aside>
    </>
  );
}
