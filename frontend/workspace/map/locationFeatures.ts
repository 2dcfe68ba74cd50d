import { isRecord, type Rec } from "../../foundation/jsonRecord";

/** A location as `api/getLocationsByBounds` answers it; the map reads `_id`, `location_loc` and `location_company`. */
export type LocationRecord = Rec;

export interface PointProperties {
  doc_id: string;
  company_id: string | null;
}

export interface PointFeature {
  type: "Feature";
  geometry: { type: "Point"; coordinates: [number, number] };
  properties: PointProperties;
}

export interface PointCollection {
  type: "FeatureCollection";
  features: PointFeature[];
}

export const noPoints = (): PointCollection => ({ type: "FeatureCollection", features: [] });

const isCoordinate = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/**
 * The point of a location, or none when `location_loc.coordinates` is not a list of at least
 * two finite numbers (longitude, latitude): such a location is counted but not drawn.
 */
export function featureOf(location: LocationRecord): PointFeature | null {
  const point = location.location_loc;
  const coordinates = isRecord(point) ? point.coordinates : undefined;
  if (!Array.isArray(coordinates) || coordinates.length < 2) return null;
  const [longitude, latitude] = coordinates;
  if (!isCoordinate(longitude) || !isCoordinate(latitude)) return null;
  const company = location.location_company;
  return {
    type: "Feature",
    geometry: { type: "Point", coordinates: [longitude, latitude] },
    properties: {
      doc_id: String(location._id),
      company_id: company === undefined || company === null ? null : String(company),
    },
  };
}

export function pointsOf(locations: LocationRecord[]): PointCollection {
  const features = locations.map(featureOf).filter((feature) => feature !== null);
  return { type: "FeatureCollection", features };
}

/** The docked record's point among the loaded locations, alone, or nothing when it is not there or not drawable. */
export function highlightOf(locations: LocationRecord[], activeDocId: string | null): PointCollection {
  if (activeDocId === null) return noPoints();
  const active = locations.find((location) => String(location._id) === String(activeDocId));
  const feature = active ? featureOf(active) : null;
  return { type: "FeatureCollection", features: feature ? [feature] : [] };
}

/**
 * What a click on a point opens: its company when it has one, else the location itself. The
 * renderer may hand properties back as texts (a null becomes "null"), so that text is no company.
 */
export function clickTarget(properties: Rec): { entity: "company" | "location"; id: string } {
  const company = properties.company_id;
  if (company !== undefined && company !== null && company !== "" && String(company) !== "null")
    return { entity: "company", id: String(company) };
  return { entity: "location", id: String(properties.doc_id) };
}

/** The count badge: "Loading…", else "1 location" or "N locations". */
export const countText = (loading: boolean, count: number): string =>
  loading ? "Loading…" : `${count} location${count === 1 ? "" : "s"}`;
