import type { DroppedPacket } from "../support/lossyLink";
import type { AgentConsole } from "./support-agent";

// The pictures the agent console shows, frame by frame: when each was shown and which
// captured frame it was (its RTP timestamp), read through requestVideoFrameCallback.

export interface ShownFrame {
  at: number; // wall-clock ms
  rtpTimestamp: number;
}

declare global {
  interface Window {
    shownFrames?: ShownFrame[];
  }
}

/** Starts keeping every picture the console's video shows from now on. */
export async function recordShownFrames(agent: AgentConsole): Promise<void> {
  await agent.page.evaluate(() => {
    const video = document.getElementById("screen") as HTMLVideoElement;
    const shown: ShownFrame[] = [];
    window.shownFrames = shown;
    const keep = () =>
      video.requestVideoFrameCallback((_, meta) => {
        shown.push({ at: Date.now(), rtpTimestamp: meta.rtpTimestamp ?? 0 });
        keep();
      });
    keep();
  });
}

export async function shownFrames(agent: AgentConsole): Promise<ShownFrame[]> {
  return agent.page.evaluate(() => window.shownFrames ?? []);
}

/** Whether RTP timestamp `a` is `b` or later, across the 32-bit wrap. */
const atOrAfter = (a: number, b: number) => ((a - b) | 0) >= 0;

/**
 * For each media packet lost on its way to the agent, the time from its loss to the first
 * picture shown afterwards that comes from the same captured frame or a later one: until
 * then the picture stands still, or shows frames captured before the loss. Losses the
 * picture has not yet moved past are left out.
 */
export function recoveryTimes(lost: DroppedPacket[], shown: ShownFrame[]): number[] {
  return lost.flatMap((packet) => {
    const next = shown.find(
      (frame) => frame.at >= packet.at && atOrAfter(frame.rtpTimestamp, packet.rtpTimestamp),
    );
    return next ? [next.at - packet.at] : [];
  });
}

/** For each picture shown, the time since the relay passed on the first packet of its frame. */
export function delaysAfterRelay(sentAt: Map<number, number>, shown: ShownFrame[]): number[] {
  return shown.flatMap((frame) => {
    const sent = sentAt.get(frame.rtpTimestamp);
    return sent === undefined ? [] : [frame.at - sent];
  });
}
