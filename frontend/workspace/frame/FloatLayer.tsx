import { BoxContent } from "../document/BoxContent";
import { useWorkSpaceState } from "../windows/useWorkSpace";
import { FloatingBox } from "./Boxes";

/** The layer of floating boxes above the workspace; minimised boxes have no frame. */
export function FloatLayer() {
  const { floats } = useWorkSpaceState();
  return (
    <div className="os-float-layer">
      {floats
        .filter((entry) => !entry.minimized)
        .map((entry) => (
          <FloatingBox
            key={entry.id}
            entry={entry}
            content={
              <BoxContent
                kind={entry.kind}
                documentId={String(entry.payload._id ?? entry.id)}
                payload={entry.payload}
                readonly={entry.readonly}
              />
            }
          />
        ))}
    </div>
  );
}
