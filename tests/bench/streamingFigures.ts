import { type Diagnostic, diagnostics, type InboundVideo } from "../desktop/support-agent";
import type { DesktopApp } from "../support/desktopApp";
import { animationFrames } from "../support/movingPage";
import { appProcessOn, cpuSeconds, processTree } from "../support/processes";

// Figures of a live support stream that more than one bench reads.

export const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

// The newest "capture:stats" counters the app reported.
async function captureCounters(app: DesktopApp): Promise<{ framesEncoded: number; framesReceived: number }> {
  const stats = (await diagnostics(app)).filter((d) => d.stage === "capture:stats").at(-1);
  return stats ? JSON.parse(stats.detail as string) : { framesEncoded: 0, framesReceived: 0 };
}

export interface StreamFigures {
  receivedFps: number; // frames the agent decoded
  keyframes: number; // of them, keyframes
  encodedFps: number; // frames the app encoded (its stats, in 2 s steps)
  mbitPerSecond: number; // received by the agent
  pageFps: number; // frames the moving page drew
  cpuPercent: number; // the app's process, of one core
  treeCpuPercent: number; // the app with its WebKit processes (the page's own work), of one core
}

// CPU seconds of the app and every process it started.
const treeCpuSeconds = (pid: number) => processTree(pid).reduce((sum, info) => sum + cpuSeconds(info.pid), 0);

/** The stream over `seconds` while the page moves (animatePage), read on the agent's side through `inbound`. */
export async function measureStream(
  app: DesktopApp,
  inbound: () => Promise<InboundVideo>,
  seconds: number,
): Promise<StreamFigures> {
  const pid = appProcessOn(app.display.display).pid;
  const start = await inbound();
  const encodedBefore = await captureCounters(app);
  const pageFramesBefore = await animationFrames(app);
  const cpuBefore = cpuSeconds(pid);
  const treeCpuBefore = treeCpuSeconds(pid);
  const startedAt = Date.now();
  await pause(seconds * 1000);
  const end = await inbound();
  const encodedAfter = await captureCounters(app);
  const pageFrames = (await animationFrames(app)) - pageFramesBefore;
  const elapsed = (Date.now() - startedAt) / 1000;
  return {
    receivedFps: (end.framesDecoded - start.framesDecoded) / elapsed,
    keyframes: end.keyFramesDecoded - start.keyFramesDecoded,
    encodedFps: (encodedAfter.framesEncoded - encodedBefore.framesEncoded) / elapsed,
    mbitPerSecond: ((end.bytesReceived - start.bytesReceived) * 8) / elapsed / 1e6,
    pageFps: pageFrames / elapsed,
    cpuPercent: ((cpuSeconds(pid) - cpuBefore) / elapsed) * 100,
    treeCpuPercent: ((treeCpuSeconds(pid) - treeCpuBefore) / elapsed) * 100,
  };
}

/** Prints figures as a table: what was measured, its value and, where there is one, its target. */
export function printFigures(rows: [figure: string, value: string, target?: string][]): void {
  for (const [figure, value, target] of rows)
    console.log(`${figure.padEnd(58)} ${value.padEnd(24)} ${target ? `target ${target}` : ""}`.trimEnd());
}

/** The app's support steps between `from` and `to` (wall-clock ms), each as an offset from `from`. */
export function printSteps(steps: Diagnostic[], from: number, to: number, last: string): void {
  for (const d of steps) {
    if (d.timestampMs < from || d.timestampMs > to) continue;
    const state = d.stage.endsWith("-state") ? ` (${d.message.replace(/.*: /, "")})` : "";
    console.log(`  +${String(d.timestampMs - from).padStart(4)} ms  ${d.stage}${state}`);
  }
  console.log(`  +${String(Math.round(to - from)).padStart(4)} ms  ${last}`);
}
