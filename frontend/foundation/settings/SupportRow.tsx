/** What the settings screen needs to know of the support session. */
export interface SupportSummary {
  sharing: boolean;
  pending: boolean;
  agentOnline: boolean;
  requestSupport: () => void;
}

export function supportStatus({ sharing, pending, agentOnline }: SupportSummary): string {
  if (sharing) return "active";
  if (pending) return "pending";
  return agentOnline ? "online" : "offline";
}

/** "Get Support": asks for an agent when one is online and nothing is under way. */
export function SupportRow({ support, onRequested }: { support: SupportSummary; onRequested: () => void }) {
  const request = () => {
    if (support.pending || support.sharing || !support.agentOnline) return;
    support.requestSupport();
    onRequested();
  };
  return (
    <button
      type="button"
      className={`os-settings__row${support.agentOnline ? "" : " os-settings__row--dim"}`}
      onClick={request}
    >
      Get Support <span className="os-settings__value">{supportStatus(support)}</span>
    </button>
  );
}
