import {
  type GeoJSONSource,
  type MapGeoJSONFeature,
  Map as MapLibreMap,
  NavigationControl,
  type StyleSpecification,
  setWorkerUrl,
} from "maplibre-gl";
import "maplibre-gl/dist/maplibre-gl.css";
import workerUrl from "maplibre-gl/dist/maplibre-gl-worker.mjs?url";
import { landShapes } from "./landShapes";
import { noPoints, type PointCollection } from "./locationFeatures";
import { type CircleStyle, MAP_START, POINT_LAYERS } from "./mapLayers";
import { type HostedStyle, withAccessToken } from "./mapSettings";
import type { MapHandlers, MapSurface } from "./mapSurface";
import { offlineStyle } from "./offlineStyle";

// The worker is a file of the build; without its address nothing is drawn after a build.
setWorkerUrl(workerUrl);

const circlePaint = (style: CircleStyle) => ({
  "circle-radius": style.radius,
  "circle-color": style.fill,
  "circle-opacity": style.fillOpacity,
  "circle-stroke-width": style.outlineWidth,
  "circle-stroke-color": style.outline,
  "circle-stroke-opacity": style.outlineOpacity,
});

function addPointLayers(map: MapLibreMap, handlers: MapHandlers): void {
  for (const { source, layer, style } of [POINT_LAYERS.points, POINT_LAYERS.highlight]) {
    map.addSource(source, { type: "geojson", data: noPoints() });
    map.addLayer({ id: layer, type: "circle", source, paint: circlePaint(style) });
  }
  const { layer } = POINT_LAYERS.points;
  map.on("click", layer, (event) => {
    const [first] = (event.features ?? []) as MapGeoJSONFeature[];
    if (first) handlers.onPointClick(first.properties);
  });
  map.on("mouseenter", layer, () => {
    map.getCanvas().style.cursor = "pointer";
  });
  map.on("mouseleave", layer, () => {
    map.getCanvas().style.cursor = "";
  });
}

/**
 * The map renderer's map: the hosted style with the token on its own requests, or the
 * offline style; a hosted style that cannot be loaded (an offline machine) gives way to the
 * offline one, so the view is never blank. Resolves once the map has loaded with both point
 * layers; rejects when WebGL cannot be had.
 */
export async function createWebglSurface(
  container: HTMLElement,
  handlers: MapHandlers,
  hosted: HostedStyle | null,
): Promise<MapSurface> {
  const offline = async (): Promise<StyleSpecification> => offlineStyle(await landShapes());
  const map = new MapLibreMap({
    container,
    style: hosted ? hosted.style : await offline(),
    center: MAP_START.center,
    zoom: MAP_START.zoom,
    attributionControl: false,
    ...(hosted ? { transformRequest: (url: string) => ({ url: withAccessToken(url, hosted) }) } : {}),
  });
  map.addControl(new NavigationControl({ showCompass: false }), "top-right");
  try {
    await new Promise<void>((resolve, reject) => {
      let fellBack = !hosted;
      let loaded = false;
      map.once("load", () => {
        loaded = true;
        resolve();
      });
      // Errors after the load (a tile that failed) leave the map as it is.
      map.on("error", (event) => {
        if (loaded) return;
        if (!fellBack) {
          fellBack = true;
          console.warn(
            "WorkMap: the hosted map style cannot be loaded, drawing the offline style",
            event.error,
          );
          offline().then((style) => map.setStyle(style), reject);
        } else if (!map.isStyleLoaded()) {
          reject(event.error);
        }
      });
    });
  } catch (error) {
    map.remove();
    throw error;
  }
  addPointLayers(map, handlers);
  map.on("moveend", () => handlers.onMoveEnd());

  const source = (id: string) => map.getSource(id) as GeoJSONSource;
  return {
    drawing: "webgl",
    bounds() {
      const bounds = map.getBounds();
      return { sw: [bounds.getWest(), bounds.getSouth()], ne: [bounds.getEast(), bounds.getNorth()] };
    },
    camera() {
      const { lng, lat } = map.getCenter();
      return { center: [lng, lat], zoom: map.getZoom() };
    },
    async showPoints(points: PointCollection) {
      await source(POINT_LAYERS.points.source).setData(points);
      // The data is tiled in the worker; it is on the screen at the next idle after a frame.
      await new Promise<void>((resolve) => {
        map.once("idle", () => resolve());
        map.triggerRepaint();
      });
    },
    showHighlight(points: PointCollection) {
      void source(POINT_LAYERS.highlight.source).setData(points);
    },
    remove() {
      map.remove();
    },
  };
}
