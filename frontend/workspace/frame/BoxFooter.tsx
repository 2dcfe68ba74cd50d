import type { ReactNode, PointerEvent as ReactPointerEvent } from "react";

/** The resize grip of a floating box's footer; a box action, so pressing it never drags the box. */
export function ResizeGrip({ onPointerDown }: { onPointerDown: (event: ReactPointerEvent) => void }) {
  return (
    <button
      type="button"
      className="os-box__grip"
      data-box-action=""
      aria-label="Resize"
      title="Resize"
      onPointerDown={onPointerDown}
    />
  );
}

/** The plain footer of report and snapshot boxes: "SNAPSHOT" for a snapshot, and the resize grip. */
export function BoxFooter({ kind, resizeGrip }: { kind: string; resizeGrip: ReactNode }) {
  return (
    <footer className="os-box__footer">
      {kind === "snapshot" && <span className="os-box__label">SNAPSHOT</span>}
      <span className="os-box__space" />
      {resizeGrip}
    </footer>
  );
}
