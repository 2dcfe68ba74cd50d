import { SupportCursor } from "./SupportCursor";
import { useClickPulse } from "./useClickPulse";
import { useSupport } from "./useSupport";
import { useSupportPointers } from "./useSupportPointers";

const USER_COLOUR = "#ffffff";
const AGENT_COLOUR = "#bfdbfe";
// The capture leaves the system pointer out; the drawn one stands in for it everywhere.
const HIDE_SYSTEM_POINTER = "* { cursor: none !important; }";

/** While the window is shared: the user's and the agent's pointers, drawn into the page. */
export function SupportOverlays() {
  const { sharingActive } = useSupport();
  const { clientCursor, agentCursor } = useSupportPointers();
  const pulsing = useClickPulse(sharingActive ? agentCursor.clickedAt : 0);
  if (!sharingActive) return null;
  return (
    <>
      <style>{HIDE_SYSTEM_POINTER}</style>
      {clientCursor.visible && <SupportCursor x={clientCursor.x} y={clientCursor.y} colour={USER_COLOUR} />}
      {agentCursor.visible && (
        <SupportCursor
          // WebKit does not repaint the pulse when it is added to or taken from a drawn
          // pointer (it reaches outside the arrow's box), so it would never show in the
          // window or the capture: the pointer is drawn anew when the pulse starts and ends.
          key={pulsing ? "pulse" : "plain"}
          x={`${agentCursor.x * 100}vw`}
          y={`${agentCursor.y * 100}vh`}
          colour={AGENT_COLOUR}
          clicked={pulsing}
        />
      )}
    </>
  );
}
