import type { LngLat } from "./mercator";

/** Where the map opens. */
export const MAP_START: { center: LngLat; zoom: number } = { center: [-86.8689, 35.9251], zoom: 10 };

export interface CircleStyle {
  radius: number;
  fill: string;
  fillOpacity: number;
  outlineWidth: number;
  outline: string;
  outlineOpacity: number;
}

/** The two point sources, each drawn by one circle layer, written once for both ways of drawing. */
export const POINT_LAYERS = {
  points: {
    source: "loc-src",
    layer: "loc-layer",
    style: {
      radius: 5,
      fill: "#111",
      fillOpacity: 0.9,
      outlineWidth: 2,
      outline: "rgba(255,255,255,0.9)",
      outlineOpacity: 1,
    },
  },
  highlight: {
    source: "loc-active-src",
    layer: "loc-active-layer",
    style: {
      radius: 7,
      fill: "#2563eb",
      fillOpacity: 1,
      outlineWidth: 3,
      outline: "rgba(37,99,235,0.4)",
      outlineOpacity: 1,
    },
  },
} as const satisfies Record<string, { source: string; layer: string; style: CircleStyle }>;

/** The offline style's colours: water as the background, land shapes over it with a coast line. */
export const OFFLINE_COLOURS = { water: "#c6d9e5", land: "#f1efe8", coast: "#9fb4c3" } as const;
