import { followPointer } from "../../foundation/ui/followPointer";
import { type LandShapes, landShapes } from "./landShapes";
import { noPoints, type PointCollection } from "./locationFeatures";
import { type CircleStyle, MAP_START, OFFLINE_COLOURS, POINT_LAYERS } from "./mapLayers";
import type { MapHandlers, MapSurface } from "./mapSurface";
import {
  fromScreen,
  type LngLat,
  MAX_ZOOM,
  MIN_ZOOM,
  type Pixel,
  project,
  toScreen,
  viewBounds,
} from "./mercator";

type Ring = LngLat[];
interface Shape {
  rings: Ring[];
}

/** The land's polygons as rings. */
function shapesOf(land: LandShapes): Shape[] {
  const features = land.type === "FeatureCollection" ? land.features : [land];
  const polygons = features.flatMap((f) =>
    f.geometry.type === "Polygon"
      ? [f.geometry.coordinates]
      : f.geometry.type === "MultiPolygon"
        ? f.geometry.coordinates
        : [],
  );
  return polygons.map((polygon) => ({ rings: polygon as Ring[] }));
}

/** One layer's circles as one path, filled and outlined once: thousands of points cost two draws. */
function drawCircles(context: CanvasRenderingContext2D, spots: Pixel[], style: CircleStyle): void {
  if (spots.length === 0) return;
  const circles = new Path2D();
  for (const [x, y] of spots) {
    circles.moveTo(x + style.radius, y);
    circles.arc(x, y, style.radius, 0, 2 * Math.PI);
  }
  context.globalAlpha = style.fillOpacity;
  context.fillStyle = style.fill;
  context.fill(circles);
  context.globalAlpha = style.outlineOpacity;
  context.lineWidth = style.outlineWidth;
  context.strokeStyle = style.outline;
  context.stroke(circles);
  context.globalAlpha = 1;
}

/** Panning further than this from where the land's path was built builds it again (canvas coordinates are floats). */
const LAND_PATH_REACH = 16384;

/**
 * The land as one path in world pixels at a zoom, relative to `origin` so the numbers stay
 * small: built once per zoom and place, moved (not rebuilt) by panning.
 */
function landPath(shapes: Shape[], zoom: number, [ox, oy]: Pixel): Path2D {
  const path = new Path2D();
  for (const shape of shapes) {
    for (const ring of shape.rings) {
      ring.forEach((point, index) => {
        const [x, y] = project(point, zoom);
        if (index === 0) path.moveTo(x - ox, y - oy);
        else path.lineTo(x - ox, y - oy);
      });
      path.closePath();
    }
  }
  return path;
}

const WHEEL_ZOOM_STEP = 0.5;
/** A press that moves less than this is a click, not a pan. */
const CLICK_SLOP = 3;

/**
 * The fallback for a web view without WebGL: the offline style's water and land and the
 * same two point layers, drawn on a 2-D canvas in the renderer's Web Mercator, with panning,
 * zoom buttons and the wheel, and clicks on points. Same centre, zoom and bounds as the
 * renderer would give, so the view behaves alike.
 */
export async function createCanvasSurface(
  container: HTMLElement,
  handlers: MapHandlers,
): Promise<MapSurface> {
  const shapes = shapesOf(await landShapes());
  const canvas = document.createElement("canvas");
  canvas.className = "wm__canvas";
  const controls = document.createElement("div");
  controls.className = "wm__zoom";
  container.append(canvas, controls);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2-D canvas");

  let center: LngLat = MAP_START.center;
  let zoom = MAP_START.zoom;
  let points = noPoints();
  let highlight = noPoints();
  let frame = 0;
  let land = { zoom: Number.NaN, origin: [0, 0] as Pixel, path: new Path2D() };
  const size = () => ({ width: container.clientWidth, height: container.clientHeight });
  const screen = (point: LngLat) => {
    const { width, height } = size();
    return toScreen(point, center, zoom, width, height);
  };

  function draw(): void {
    frame = 0;
    const { width, height } = size();
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    if (!context) return;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = OFFLINE_COLOURS.water;
    context.fillRect(0, 0, width, height);
    const [cx, cy] = project(center, zoom);
    const [ox, oy] = land.origin;
    if (land.zoom !== zoom || Math.abs(cx - ox) > LAND_PATH_REACH || Math.abs(cy - oy) > LAND_PATH_REACH)
      land = { zoom, origin: [cx, cy], path: landPath(shapes, zoom, [cx, cy]) };
    context.setTransform(
      ratio,
      0,
      0,
      ratio,
      ratio * (width / 2 - (cx - land.origin[0])),
      ratio * (height / 2 - (cy - land.origin[1])),
    );
    context.fillStyle = OFFLINE_COLOURS.land;
    context.fill(land.path, "evenodd");
    context.lineWidth = 0.8;
    context.strokeStyle = OFFLINE_COLOURS.coast;
    context.stroke(land.path);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const reach = POINT_LAYERS.highlight.style.radius * 2;
    const inView = (collection: PointCollection) =>
      collection.features
        .map((feature) => screen(feature.geometry.coordinates))
        .filter(([x, y]) => x > -reach && y > -reach && x < width + reach && y < height + reach);
    drawCircles(context, inView(points), POINT_LAYERS.points.style);
    drawCircles(context, inView(highlight), POINT_LAYERS.highlight.style);
  }
  const redraw = () => {
    frame ||= requestAnimationFrame(draw);
  };

  /** The first point under a pixel, topmost (last drawn) first. */
  function pointAt(x: number, y: number) {
    const reach = POINT_LAYERS.points.style.radius + POINT_LAYERS.points.style.outlineWidth;
    return points.features.findLast((feature) => {
      const [px, py] = screen(feature.geometry.coordinates);
      return (px - x) ** 2 + (py - y) ** 2 <= reach ** 2;
    });
  }

  const zoomAround = (to: number, [x, y]: Pixel) => {
    const { width, height } = size();
    const anchor = fromScreen([x, y], center, zoom, width, height);
    zoom = Math.max(MIN_ZOOM, Math.min(MAX_ZOOM, to));
    // Keep the point under the pointer where it was.
    const moved = toScreen(anchor, center, zoom, width, height);
    center = fromScreen([width / 2 + moved[0] - x, height / 2 + moved[1] - y], center, zoom, width, height);
    redraw();
    handlers.onMoveEnd();
  };

  for (const [label, step] of [
    ["Zoom in", 1],
    ["Zoom out", -1],
  ] as const) {
    const button = document.createElement("button");
    button.type = "button";
    button.title = label;
    button.setAttribute("aria-label", label);
    button.textContent = step > 0 ? "+" : "−";
    button.addEventListener("click", () => {
      const { width, height } = size();
      zoomAround(Math.round(zoom) + step, [width / 2, height / 2]);
    });
    controls.append(button);
  }

  const local = (event: { clientX: number; clientY: number }): Pixel => {
    const rect = canvas.getBoundingClientRect();
    return [event.clientX - rect.left, event.clientY - rect.top];
  };
  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const start = center;
    const { width, height } = size();
    followPointer(
      event,
      (dx, dy) => {
        const [cx, cy] = toScreen(start, start, zoom, width, height);
        center = fromScreen([cx - dx, cy - dy], start, zoom, width, height);
        redraw();
      },
      (dx, dy) => {
        if (Math.hypot(dx, dy) < CLICK_SLOP) {
          center = start;
          const [x, y] = local(event);
          const hit = pointAt(x, y);
          if (hit) handlers.onPointClick({ ...hit.properties });
          return;
        }
        handlers.onMoveEnd();
      },
    );
  };
  const onHover = (event: PointerEvent) => {
    const [x, y] = local(event);
    canvas.style.cursor = pointAt(x, y) ? "pointer" : "";
  };
  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    zoomAround(zoom + (event.deltaY < 0 ? WHEEL_ZOOM_STEP : -WHEEL_ZOOM_STEP), local(event));
  };
  canvas.addEventListener("pointerdown", onPointerDown);
  canvas.addEventListener("pointermove", onHover);
  canvas.addEventListener("wheel", onWheel, { passive: false });
  const resize = new ResizeObserver(redraw);
  resize.observe(container);
  draw();

  return {
    drawing: "canvas",
    bounds() {
      const { width, height } = size();
      return viewBounds(center, zoom, width, height);
    },
    camera: () => ({ center, zoom }),
    async showPoints(next: PointCollection) {
      points = next;
      cancelAnimationFrame(frame);
      draw();
    },
    showHighlight(next: PointCollection) {
      highlight = next;
      redraw();
    },
    remove() {
      cancelAnimationFrame(frame);
      resize.disconnect();
      canvas.remove();
      controls.remove();
    },
  };
}
