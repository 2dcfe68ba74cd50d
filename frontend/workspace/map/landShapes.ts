import { feature } from "topojson-client";
import type { GeometryCollection, Topology } from "topojson-specification";
import landUrl from "world-atlas/land-50m.json?url";

export type LandShapes = GeoJSON.FeatureCollection | GeoJSON.Feature;

let land: Promise<LandShapes> | undefined;

/**
 * The world's land at 1:50m (Natural Earth, public domain, through world-atlas), shipped with
 * the app as a file of its own so that the offline style needs no network and costs the
 * page nothing until a map opens. Read once per page.
 */
export function landShapes(): Promise<LandShapes> {
  land ??= fetch(landUrl)
    .then((response) => {
      if (!response.ok) throw new Error(`land shapes: HTTP ${response.status}`);
      return response.json() as Promise<Topology<{ land: GeometryCollection }>>;
    })
    .then((topology) => feature(topology, topology.objects.land));
  land.catch(() => {
    land = undefined;
  });
  return land;
}
