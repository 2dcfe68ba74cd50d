import { highlightOf, type LocationRecord, type PointCollection, pointsOf } from "./locationFeatures";

/** The visible area as `api/getLocationsByBounds` takes it: [longitude, latitude] corners. */
export interface Bounds {
  sw: [number, number];
  ne: [number, number];
}

/** What the reloads need of the drawn map. */
export interface LocationMapView {
  bounds(): Bounds;
  showPoints(points: PointCollection): void;
  showHighlight(points: PointCollection): void;
}

export interface LocationReloadPorts {
  view: LocationMapView;
  fetchLocations(bounds: Bounds): Promise<LocationRecord[]>;
  /** The count badge's inputs, after every change. */
  onStatus(status: { loading: boolean; count: number }): void;
  logError(error: unknown): void;
}

/** Reloads start this long after the last move ends, so a pan sends one request. */
export const RELOAD_DELAY_MS = 300;

export interface LocationReloads {
  /** The map has loaded: from now on moves reload, and one reload runs at once. */
  mapLoaded(): void;
  moveEnded(): void;
  /** The record docked in the left slot; its point is highlighted from the loaded ones, without a request. */
  setActiveDocId(id: string | null): void;
  /** The view is gone: the pending reload is cancelled and later answers are dropped. */
  dispose(): void;
}

/**
 * The map's loading rules: a reload 300 ms after the last move, only the newest reload's
 * answer applied (each takes a sequence number), and the highlight recomputed locally.
 */
export function createLocationReloads(ports: LocationReloadPorts): LocationReloads {
  let sequence = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let locations: LocationRecord[] = [];
  let activeDocId: string | null = null;
  let loaded = false;
  let disposed = false;
  let loading = false;

  const isNewest = (reload: number) => !disposed && reload === sequence;
  const status = () => ports.onStatus({ loading, count: locations.length });

  async function reload(): Promise<void> {
    const mine = ++sequence;
    const bounds = ports.view.bounds();
    loading = true;
    status();
    try {
      const answer = await ports.fetchLocations(bounds);
      if (!isNewest(mine)) return;
      locations = answer;
      ports.view.showPoints(pointsOf(locations));
      ports.view.showHighlight(highlightOf(locations, activeDocId));
    } catch (error) {
      if (isNewest(mine)) ports.logError(error);
    } finally {
      if (isNewest(mine)) {
        loading = false;
        status();
      }
    }
  }

  return {
    mapLoaded() {
      if (loaded || disposed) return;
      loaded = true;
      ports.view.showHighlight(highlightOf(locations, activeDocId));
      void reload();
    },
    moveEnded() {
      if (!loaded || disposed) return;
      clearTimeout(timer);
      timer = setTimeout(() => void reload(), RELOAD_DELAY_MS);
    },
    setActiveDocId(id) {
      activeDocId = id;
      if (loaded && !disposed) ports.view.showHighlight(highlightOf(locations, activeDocId));
    },
    dispose() {
      disposed = true;
      clearTimeout(timer);
    },
  };
}
