import { readFileSync } from "node:fs";
import { test } from "@playwright/test";
import { waitFor } from "../support/display";
import { DesktopApp } from "../support/desktopApp";
import { newestProcessNamed } from "../support/processes";
import { Agent, invoke, recordSupportEvents, startSession } from "../desktop/support-agent";

// Support stream figures from a live session on loopback: answer applied -> first
// decoded frame in Chromium, received frames and bitrate over 10 s, and the app's
// CPU use meanwhile. Prints figures; asserts nothing.

function cpuTicks(pid: number): number {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]); // utime + stime
}

test("support streaming figures", async () => {
  test.setTimeout(120_000);
  const app = await DesktopApp.start({ env: { QUORVEL_SUPPORT_LOOPBACK_ICE: "1" } });
  const agent = await Agent.launch();
  try {
    await recordSupportEvents(app);
    // Keep the page moving so every picture differs.
    await app.execute(`
      const box = document.createElement("div");
      box.style.cssText = "position:fixed;left:0;top:200px;width:160px;height:120px;background:#c33;z-index:99999";
      document.body.appendChild(box);
      let x = 0;
      setInterval(() => { x = (x + 17) % 1100; box.style.transform = "translateX(" + x + "px)"; }, 16);`);
    const session = await startSession(app, agent, "bench-session");
    const first = await waitFor(async () => {
      const video = await agent.video();
      return video.frames > 0 && video;
    }, 20_000);
    const pid = newestProcessNamed("quorvel")!.pid;
    await new Promise((done) => setTimeout(done, 2000));
    const start = await agent.inbound();
    const ticksBefore = cpuTicks(pid);
    const startedAt = Date.now();
    await new Promise((done) => setTimeout(done, 10_000));
    const end = await agent.inbound();
    const seconds = (Date.now() - startedAt) / 1000;
    const cpu = ((cpuTicks(pid) - ticksBefore) / 100 / seconds) * 100;
    const rows: [string, string][] = [
      ["answer applied -> first decoded frame (target <= 300 ms)", `${(first.firstFrameAt - session.answeredAt).toFixed(0)} ms`],
      ["received frames per second over 10 s (target >= 19)", ((end.framesDecoded - start.framesDecoded) / seconds).toFixed(1)],
      ["received bitrate over 10 s", `${(((end.bytesReceived - start.bytesReceived) * 8) / seconds / 1e6).toFixed(2)} Mbit/s`],
      ["app CPU while streaming (target <= 40 % of one core)", `${cpu.toFixed(1)} %`],
      ["decoded picture size", `${first.width}x${first.height}`],
    ];
    for (const [figure, value] of rows) console.log(`${figure.padEnd(60)} ${value}`);
    await session.stopTrading();
    await invoke(app, "native_support_stop");
  } finally {
    await agent.close();
    await app.stop();
  }
});
