import { useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { Tooltip } from "../../foundation/Tooltip";
import { useConfig } from "../config/useConfig";
import {
  type SnapshotAnswer,
  type SnapshotStep,
  snapshotStepRequest,
  snapshotSteps,
  steppedSnapshot,
} from "../windows/snapshotBoxes";
import { useWorkSpaceActions } from "../windows/useWorkSpace";

/**
 * The older/newer steps of a floating snapshot box, one step at a time: the box takes the
 * new version's title and payload. A failed step leaves the box as it was.
 */
export function SnapshotNavHeader({ boxId, payload }: { boxId: string; payload: Rec }) {
  const { postFetch } = useConfig();
  const { updateFloat } = useWorkSpaceActions();
  const [stepping, setStepping] = useState(false);
  const steps = snapshotSteps(payload);

  const step = async (target: SnapshotStep) => {
    if (stepping) return;
    setStepping(true);
    try {
      const answer = await postFetch<SnapshotAnswer>(
        "api/snapshotFetch",
        snapshotStepRequest(payload, target),
      );
      const { title, payload: next } = steppedSnapshot(answer, target);
      updateFloat(boxId, { title, payload: next });
    } catch (error) {
      console.error("[SnapshotNavHeader]", error);
    } finally {
      setStepping(false);
    }
  };
  const button = (label: "older" | "newer", target: SnapshotStep | null, arrow: string) => (
    <Tooltip content={label} placement="bottom">
      <button
        type="button"
        className="os-box__button os-snapshot-step"
        data-box-action=""
        aria-label={label}
        disabled={!target || stepping}
        onClick={() => target && void step(target)}
      >
        {arrow}
      </button>
    </Tooltip>
  );
  return (
    <span className="os-snapshot-steps">
      {button("older", steps.older, "◀")}
      {button("newer", steps.newer, "▶")}
    </span>
  );
}
