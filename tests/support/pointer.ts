import type { DesktopApp } from "./desktopApp";
import { windowOrigin, xdotool } from "./x11";

/**
 * Moves the real pointer onto the page element `selector` of the app's window
 * `windowId`: `across` of its width from its left edge, at half its height. Answers
 * the screen point.
 */
export async function pointAt(
  app: DesktopApp,
  windowId: string,
  selector: string,
  across = 0.5,
): Promise<{ x: number; y: number }> {
  const rect = await app.execute<{ x: number; y: number } | null>(
    `const e = document.querySelector(arguments[0]);
     if (!e) return null;
     const r = e.getBoundingClientRect(); return { x: r.x + r.width * arguments[1], y: r.y + r.height / 2 };`,
    selector,
    across,
  );
  if (!rect) throw new Error(`nothing matches ${selector}`);
  const origin = await windowOrigin(app.display.display, windowId);
  const point = { x: Math.round(origin.x + rect.x), y: Math.round(origin.y + rect.y) };
  await xdotool(app.display.display, "mousemove", String(point.x), String(point.y));
  return point;
}
