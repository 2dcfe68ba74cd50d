import { type ReactNode, useEffect, useRef, useState } from "react";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import { clickTarget, countText, type LocationRecord } from "./locationFeatures";
import { createLocationReloads, type LocationReloads } from "./locationReloads";
import type { MapSurface } from "./mapSurface";
import { openMapSurface } from "./openMapSurface";
import "./workMap.css";

export interface WorkMapProps {
  /** The record docked in the left slot, highlighted when it is among the loaded locations. */
  activeDocId: string | null;
  /** The bar's menus across the top of the map. */
  overlay?: ReactNode;
}

/** Performance marks of the last move's end and of its points on the screen (read by the benchmark). */
export const MOVE_END_MARK = "workmap:move-end";
export const DRAWN_MARK = "workmap:drawn";

function mark(name: string): void {
  performance.clearMarks(name);
  performance.mark(name);
}

/**
 * The map style of the lookup list: the locations of the visible area as points, reloaded
 * 300 ms after each move, a click opening the owning company or the location, and the
 * docked record highlighted. The map is created once per view. The element carries what it
 * shows for tests: `data-drawing` (webgl or canvas), `data-drawn` (how many answers are on
 * the screen) and `data-camera` (centre and zoom of the view).
 */
export function WorkMap({ activeDocId, overlay }: WorkMapProps) {
  const { postFetch } = useConfig();
  const { cascadeOpen } = useWorkSpaceActions();
  const container = useRef<HTMLDivElement>(null);
  const reloads = useRef<LocationReloads | null>(null);
  const [status, setStatus] = useState({ loading: false, count: 0 });
  // The map lives as long as the view; it reads the newest callbacks and highlight through refs.
  const latest = useRef({ postFetch, cascadeOpen, activeDocId });
  latest.current = { postFetch, cascadeOpen, activeDocId };

  useEffect(() => {
    const element = container.current;
    if (!element) return;
    let surface: MapSurface | null = null;
    let gone = false;
    let drawn = 0;
    const showCamera = () => {
      if (surface) element.dataset.camera = JSON.stringify(surface.camera());
    };
    const controller = createLocationReloads({
      view: {
        bounds: () => surface?.bounds() ?? { sw: [0, 0], ne: [0, 0] },
        showPoints: (points) => {
          void surface?.showPoints(points).then(() => {
            if (gone) return;
            mark(DRAWN_MARK);
            showCamera();
            element.dataset.drawn = String(++drawn);
          });
        },
        showHighlight: (points) => surface?.showHighlight(points),
      },
      fetchLocations: async (bounds) =>
        (
          await latest.current.postFetch<{ locations?: LocationRecord[] }>("api/getLocationsByBounds", {
            bounds,
          })
        ).locations ?? [],
      onStatus: (next) => {
        if (!gone) setStatus(next);
      },
      logError: (error) => console.error("WorkMap fetchLocations error:", error),
    });
    reloads.current = controller;
    controller.setActiveDocId(latest.current.activeDocId);
    openMapSurface(element, {
      onMoveEnd: () => {
        mark(MOVE_END_MARK);
        showCamera();
        controller.moveEnded();
      },
      onPointClick: (properties) => {
        const { entity, id } = clickTarget(properties);
        latest.current.cascadeOpen(entity, id);
      },
    })
      .then((opened) => {
        if (gone) {
          opened.remove();
          return;
        }
        surface = opened;
        element.dataset.drawing = opened.drawing;
        showCamera();
        controller.mapLoaded();
      })
      .catch((error) => console.error("WorkMap: the map cannot be drawn", error));
    return () => {
      gone = true;
      reloads.current = null;
      controller.dispose();
      try {
        surface?.remove();
      } catch {
        // The view is going; a map that cannot be taken down goes with it.
      }
    };
  }, []);

  useEffect(() => {
    reloads.current?.setActiveDocId(activeDocId);
  }, [activeDocId]);

  return (
    <div className="wm">
      <div className="wm__map" ref={container} />
      {overlay && <div className="wm__bar">{overlay}</div>}
      <div className="wm__count" role="status" aria-label="Locations">
        {countText(status.loading, status.count)}
      </div>
    </div>
  );
}
