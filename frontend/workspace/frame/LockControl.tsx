import { useRef } from "react";
import { useConfig } from "../config/useConfig";

/**
 * The record's lock as the live lock map holds it: a padlock naming another holder, or
 * "Lock" / "Unlock" for the signed-in user. Pressing asks the server; what is shown
 * changes only when the lock map is updated.
 */
export function LockControl({ documentId }: { documentId: string }) {
  const { lockedDocs, currentUserId, postFetch } = useConfig();
  const running = useRef(false);
  const lock = lockedDocs[documentId];
  if (lock && lock.user_id !== currentUserId) {
    return (
      <span
        className="os-box__lock"
        role="img"
        aria-label={`Locked by ${lock.user_full_name}`}
        title={lock.user_full_name}
      >
        🔒
      </span>
    );
  }
  const toggle = async () => {
    if (running.current) return;
    running.current = true;
    try {
      await postFetch("api/toggleLock", { document_id: documentId });
    } catch {
      // The API client has shown the server's refusal; nothing changes here.
    } finally {
      running.current = false;
    }
  };
  return (
    <button type="button" className="os-box__footer-button" data-box-action="" onClick={() => void toggle()}>
      {lock ? "Unlock" : "Lock"}
    </button>
  );
}
