import { Tooltip } from "../../foundation/Tooltip";
import { useWorkSpaceActions, useWorkSpaceState } from "../windows/useWorkSpace";

/** One button per minimised floating box, in the order the boxes were opened; a press restores and raises it. */
export function MinimisedBoxBar() {
  const { floats } = useWorkSpaceState();
  const { restoreFloat } = useWorkSpaceActions();
  return (
    <div className="os-bottombar__boxes" role="toolbar" aria-label="Minimised boxes">
      {floats
        .filter((box) => box.minimized)
        .map((box) => (
          <Tooltip key={box.id} content={`Restore: ${box.title}`}>
            <button
              type="button"
              className={`os-bottombar__box${box.titleClass ? ` ${box.titleClass}` : ""}`}
              onClick={() => restoreFloat(box.id)}
            >
              {box.title}
            </button>
          </Tooltip>
        ))}
    </div>
  );
}
