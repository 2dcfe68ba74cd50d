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
 * Draws the map in `container`: through the map renderer where WebGL can be shown, else (or
 * when the renderer fails) on a 2-D canvas, never leaving the view blank. Each way of drawing
 * is a chunk of its own, fetched only now.
 */
export async function openMapSurface(container: HTMLElement, handlers: MapHandlers): Promise<MapSurface> {
  if (await webglCanBeShown()) {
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
