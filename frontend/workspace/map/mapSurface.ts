import type { Rec } from "../../foundation/jsonRecord";
import type { PointCollection } from "./locationFeatures";
import type { Bounds } from "./locationReloads";
import type { LngLat } from "./mercator";

/** What the view hands a drawn map: the end of every move and a click on a point. */
export interface MapHandlers {
  onMoveEnd(): void;
  onPointClick(properties: Rec): void;
}

/** A drawn map, loaded with both point layers, by the map renderer (WebGL) or the canvas fallback. */
export interface MapSurface {
  readonly drawing: "webgl" | "canvas";
  bounds(): Bounds;
  /** The view's centre and zoom, which place the points on the screen (Web Mercator). */
  camera(): { center: LngLat; zoom: number };
  /** Resolves once the points are on the screen. */
  showPoints(points: PointCollection): Promise<void>;
  showHighlight(points: PointCollection): void;
  remove(): void;
}
