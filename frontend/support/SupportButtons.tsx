import { Tooltip } from "../foundation/Tooltip";
import { useSupport } from "./useSupport";
import "./support.css";

/** The top bar's support state: the session's button (which ends it) or the last error. */
export function SupportButtons() {
  const { pending, sharingActive, failedDiagnostic, error, stopSharing } = useSupport();
  if (pending || sharingActive) {
    const label = failedDiagnostic ? "Support Failed" : sharingActive ? "Support Active" : "Pending Support";
    return (
      <Tooltip content="end support" placement="bottom">
        <button type="button" className="os-btn os-support-btn" onClick={stopSharing}>
          {label}
        </button>
      </Tooltip>
    );
  }
  if (!error) return null;
  return (
    <Tooltip content={error} placement="bottom">
      <button type="button" className="os-btn os-support-btn os-support-btn--error">
        Support Error
      </button>
    </Tooltip>
  );
}
