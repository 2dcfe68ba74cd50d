import type { StyleSpecification } from "maplibre-gl";
import type { LandShapes } from "./landShapes";
import { OFFLINE_COLOURS } from "./mapLayers";

/** The style drawn when no hosted one is configured or it cannot be reached: water, land, coast. */
export function offlineStyle(land: LandShapes): StyleSpecification {
  return {
    version: 8,
    sources: { land: { type: "geojson", data: land } },
    layers: [
      { id: "water", type: "background", paint: { "background-color": OFFLINE_COLOURS.water } },
      { id: "land", type: "fill", source: "land", paint: { "fill-color": OFFLINE_COLOURS.land } },
      {
        id: "coast",
        type: "line",
        source: "land",
        paint: { "line-color": OFFLINE_COLOURS.coast, "line-width": 0.8 },
      },
    ],
  };
}
