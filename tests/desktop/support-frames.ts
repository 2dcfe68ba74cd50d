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

/** A sum over the picture on show, scaled down: it changes whenever the picture does. */
export async function pictureChecksum(agent: AgentConsole): Promise<number> {
  return agent.page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 160;
    canvas.height = 90;
    const context = canvas.getContext("2d", { willReadFrequently: true }) as CanvasRenderingContext2D;
    context.drawImage(document.getElementById("screen") as HTMLVideoElement, 0, 0, 160, 90);
    let sum = 0;
    for (const [i, value] of context.getImageData(0, 0, 160, 90).data.entries())
      sum = (sum + value * (i + 1)) % 2 ** 31;
    return sum;
  });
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
