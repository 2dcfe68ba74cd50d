import type { DesktopApp } from "./desktopApp";

/**
 * A requestAnimationFrame animation over the app's whole window, as when the user
 * scrolls a long list: rows of text scroll at 180 px/s and a colour band sweeps across,
 * so most of every captured picture changes. Counts its own frames.
 */
export async function animatePage(app: DesktopApp): Promise<void> {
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

/** Frames the animation has drawn so far. */
export const animationFrames = (app: DesktopApp) => app.execute<number>("return window.__animationFrames");
