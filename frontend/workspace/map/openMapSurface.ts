import { appWindow, isDesktopShell } from "../../foundation/bridge";
import { hostedStyle } from "./mapSettings";
import type { MapHandlers, MapSurface } from "./mapSurface";

/**
 * The desktop shell's web view shows WebGL only once it is asked to (it starts without the
 * compositing WebGL needs); a browser shows it as it is. False when the shell refuses.
 */
async function webglCanBeShown(): Promise<boolean> {
  if (!isDesktopShell()) return true;
  try {
    await appWindow.enableWebgl();
    return true;
  } catch (error) {
    console.warn("WorkMap: the desktop shell cannot show WebGL", error);
    return false;
  }
}

/**
 * Whether to draw with the map renderer. A browser draws with it. The desktop shell draws
 * its own offline style on the 2-D canvas, and uses the renderer only for a hosted style,
 * which only the renderer can draw: its web view paints on the CPU, where the canvas drew
 * 5 000 points about four times as fast, and WebGL turns compositing on for the rest of the
 * page's life (about 300 MiB more for the whole app).
 */
function drawsWithRenderer(): boolean {
  return !isDesktopShell() || hostedStyle() !== null;
}

/**
 * Draws the map in `container`: through the map renderer where it is chosen and WebGL can
 * be shown, else (or when the renderer fails) on a 2-D canvas, never leaving the view blank.
 * Each way of drawing is a chunk of its own, fetched only now.
 */
export async function openMapSurface(container: HTMLElement, handlers: MapHandlers): Promise<MapSurface> {
  if (drawsWithRenderer() && (await webglCanBeShown())) {
    try {
      const { createWebglSurface } = await import("./webglSurface");
      return await createWebglSurface(container, handlers, hostedStyle());
    } catch (error) {
      console.warn("WorkMap: the map renderer cannot draw here, drawing on a 2-D canvas", error);
      container.replaceChildren();
    }
  }
  const { createCanvasSurface } = await import("./canvasSurface");
  return createCanvasSurface(container, handlers);
}
