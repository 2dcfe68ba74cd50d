import { memo } from "react";
import { useWorkSpaceState } from "../windows/useWorkSpace";
import type { FloatEntry } from "../windows/windowModel";
import { FloatingBox, type RenderBoxContent } from "./Boxes";

// One box, drawn again only when its own entry, the capacity or the renderer changes.
const FloatSlot = memo(function FloatSlot({
  entry,
  capacity,
  renderContent,
}: {
  entry: FloatEntry;
  capacity: number;
  renderContent: RenderBoxContent;
}) {
  return (
    <FloatingBox
      entry={entry}
      capacity={capacity}
      content={renderContent({
        kind: entry.kind,
        documentId: String(entry.payload._id ?? entry.id),
        payload: entry.payload,
        readonly: entry.readonly,
      })}
    />
  );
});

/** The layer of floating boxes above the workspace; minimised boxes have no frame. */
export function FloatLayer({ renderContent }: { renderContent: RenderBoxContent }) {
  const { floats, dockCapacity } = useWorkSpaceState();
  return (
    <div className="os-float-layer">
      {floats
        .filter((entry) => !entry.minimized)
        .map((entry) => (
          <FloatSlot key={entry.id} entry={entry} capacity={dockCapacity} renderContent={renderContent} />
        ))}
    </div>
  );
}
