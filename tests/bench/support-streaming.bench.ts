import { readdirSync, readFileSync } from "node:fs";
import { test } from "@playwright/test";
import { Agent, diagnostics, invoke, recordSupportEvents, startSession } from "../desktop/support-agent";
import { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";

// Support stream figures from a live session on loopback: answer applied -> first
// decoded frame in Chromium (page at rest), then, while the page animates, received
// frames and bitrate over 10 s and the app's CPU use. Prints figures; asserts nothing.

// A requestAnimationFrame animation over the whole window, as when the user scrolls
// a long list: rows of text scroll at 180 px/s and a colour band sweeps across, so
// most of every captured picture changes. Counts its own frames.
async function animatePage(app: DesktopApp): Promise<void> {
  await app.execute(`
    const layer = document.createElement("div");
    layer.style.cssText = "position:fixed;inset:0;overflow:hidden;z-index:99999;background:#fff;font:13px monospace;color:#222";
    const rows = document.createElement("div");
    for (let i = 0; i < 120; i++) {
      const row = document.createElement("div");
      row.style.cssText = "height:20px;white-space:nowrap;border-bottom:1px solid #ddd;background:" + (i % 2 ? "#f4f6f8" : "#fff");
      row.textContent = "Record " + (10000 + i * 37) + "  Customer " + ["North", "East", "South", "West"][i % 4] +
        " Holdings  " + (i * 73 % 1000) + ".00  ".repeat(8) + "status open  due 2026-12-" + String(i % 28 + 1).padStart(2, "0");
      rows.appendChild(row);
    }
    const band = document.createElement("div");
    band.style.cssText = "position:absolute;top:0;bottom:0;width:300px;background:linear-gradient(90deg,#3a7bd5,#e94e77,#f6d365);opacity:0.8";
    layer.append(rows, band);
    document.body.appendChild(layer);
    window.__animationFrames = 0;
    const step = (time) => {
      window.__animationFrames++;
      rows.style.transform = "translateY(" + -((time * 0.18) % 1200) + "px)";
      band.style.transform = "translateX(" + ((time * 0.5) % (innerWidth + 300) - 300) + "px)";
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);`);
}

const animationFrames = (app: DesktopApp) => app.execute<number>("return window.__animationFrames");

// The app's own process: other runs may have quorvel processes of their own, so it
// is the one on this app's display.
function appPid(app: DesktopApp): number {
  const marker = `\0DISPLAY=${app.display.display}\0`;
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readFileSync(`/proc/${entry}/comm`, "utf8").trim() !== "quorvel") continue;
      if (`\0${readFileSync(`/proc/${entry}/environ`, "utf8")}`.includes(marker)) return Number(entry);
    } catch {
      // the process ended meanwhile
    }
  }
  throw new Error(`no quorvel process on ${app.display.display}`);
}

// The newest "capture:stats" counters the app reported.
async function captureCounters(app: DesktopApp): Promise<{ framesEncoded: number; framesReceived: number }> {
  const stats = (await diagnostics(app)).filter((d) => d.stage === "capture:stats").at(-1);
  return stats ? JSON.parse(stats.detail as string) : { framesEncoded: 0, framesReceived: 0 };
}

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
    const session = await startSession(app, agent, "bench-session");
    const first = await waitFor(async () => {
      const video = await agent.video();
      return video.frames > 0 && video;
    }, 20_000);
    // The session starts on a page at rest; then the window moves for the rest.
    await animatePage(app);
    const pid = appPid(app);
    await new Promise((done) => setTimeout(done, 2000));
    const start = await agent.inbound();
    const encodedBefore = await captureCounters(app);
    const pageFramesBefore = await animationFrames(app);
    const ticksBefore = cpuTicks(pid);
    const startedAt = Date.now();
    await new Promise((done) => setTimeout(done, 10_000));
    const end = await agent.inbound();
    const encodedAfter = await captureCounters(app);
    const pageFrames = (await animationFrames(app)) - pageFramesBefore;
    const seconds = (Date.now() - startedAt) / 1000;
    const cpu = ((cpuTicks(pid) - ticksBefore) / 100 / seconds) * 100;
    const rows: [string, string][] = [
      [
        "answer applied -> first decoded frame (target <= 300 ms)",
        `${(first.firstFrameAt - session.answeredAt).toFixed(0)} ms`,
      ],
      [
        "received frames per second over 10 s (target >= 19)",
        ((end.framesDecoded - start.framesDecoded) / seconds).toFixed(1),
      ],
      [
        "  frames encoded per second by the app (stats, 2 s steps)",
        ((encodedAfter.framesEncoded - encodedBefore.framesEncoded) / seconds).toFixed(1),
      ],
      [
        "received bitrate over 10 s",
        `${(((end.bytesReceived - start.bytesReceived) * 8) / seconds / 1e6).toFixed(2)} Mbit/s`,
      ],
      ["page animation frames per second (the moving content)", (pageFrames / seconds).toFixed(1)],
      ["app CPU while streaming (target <= 40 % of one core)", `${cpu.toFixed(1)} %`],
      ["decoded picture size", `${first.width}x${first.height}`],
    ];
    for (const [figure, value] of rows) console.log(`${figure.padEnd(60)} ${value}`);
    // Where the first picture's time went: the app's steps after the answer.
    console.log("answer applied -> first decoded frame, step by step");
    for (const d of await diagnostics(app)) {
      if (d.timestampMs < session.answeredAt || d.timestampMs > first.firstFrameAt) continue;
      const state = d.stage.endsWith("-state") ? ` (${d.message.replace(/.*: /, "")})` : "";
      console.log(`  +${String(d.timestampMs - session.answeredAt).padStart(4)} ms  ${d.stage}${state}`);
    }
    console.log(
      `  +${String(Math.round(first.firstFrameAt - session.answeredAt)).padStart(4)} ms  first frame decoded by the agent`,
    );
    await session.stopTrading();
    await invoke(app, "native_support_stop");
  } finally {
    await agent.close();
    await app.stop();
  }
});
