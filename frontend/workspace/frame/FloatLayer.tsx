import { memo } from "react";
import { BoxContent } from "../document/BoxContent";
import { useWorkSpaceState } from "../windows/useWorkSpace";
import type { FloatEntry } from "../windows/windowModel";
import { FloatingBox } from "./Boxes";

// One box, drawn again only when its own entry or the capacity changes.
const FloatSlot = memo(function FloatSlot({ entry, capacity }: { entry: FloatEntry; capacity: number }) {
  return (
    <FloatingBox
      entry={entry}
      capacity={capacity}
      content={
        <BoxContent
          kind={entry.kind}
          documentId={String(entry.payload._id ?? entry.id)}
          payload={entry.payload}
          readonly={entry.readonly}
        />
      }
    />
  );
});

/** The layer of floating boxes above the workspace; minimised boxes have no frame. */
export function FloatLayer() {
  const { floats, dockCapacity } = useWorkSpaceState();
  return (
    <div className="os-float-layer">
      {floats
        .filter((entry) => !entry.minimized)
        .map((entry) => (
          <FloatSlot key={entry.id} entry={entry} capacity={dockCapacity} />
        ))}
    </div>
  );
}
