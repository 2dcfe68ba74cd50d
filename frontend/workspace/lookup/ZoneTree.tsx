import { useCallback, useEffect, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { EXECUTE_FUNCTION_EVENT, type ExecuteFunctionDetail } from "../live/liveEvents";
import { useWorkSpaceActions, useWorkSpaceState } from "../windows/useWorkSpace";
import { useCreateRecord } from "./useCreateRecord";

interface Zone {
  _id: string;
  zone_title?: string;
  zone_code?: string;
}

const ZONE_ENTITY = "zone";

/** The zones level by level: a trail from "ALL ZONES" down the path, the children of the last, and "ADD ZONE". */
/** Opens a zone's own record in a box, beside the control that steps into it. */
function OpenZoneButton({ zone, onOpen }: { zone: Zone; onOpen: (zone: Zone) => void }) {
  return (
    <button
      type="button"
      className="os-btn"
      aria-label={`open ${zone.zone_title ?? ""}`}
      onClick={() => onOpen(zone)}
    >
      ↗
    </button>
  );
}

export function ZoneTree() {
  const { postFetch } = useConfig();
  const { cascadeOpen } = useWorkSpaceActions();
  const { dockLeft } = useWorkSpaceState();
  const create = useCreateRecord();
  const [path, setPath] = useState<Zone[]>([]);
  const [zones, setZones] = useState<Zone[]>([]);
  const [loading, setLoading] = useState(true);
  const request = useRef(0);
  const parentId = path.at(-1)?._id;

  const loadLevel = useCallback(
    async (parent: string | undefined) => {
      const current = ++request.current;
      setLoading(true);
      try {
        const answer = await postFetch<{ zones?: Zone[] }>(
          "api/initZones",
          parent ? { zone_parent_id: parent } : {},
        );
        if (current === request.current) setZones(answer.zones ?? []);
      } catch (error) {
        console.error("WorkTree loadLevel error:", error);
      } finally {
        if (current === request.current) setLoading(false);
      }
    },
    [postFetch],
  );

  useEffect(() => {
    void loadLevel(parentId);
  }, [loadLevel, parentId]);

  // The server's "initZones" instruction reloads the level shown.
  useEffect(() => {
    const onExecute = (event: Event) => {
      if ((event as CustomEvent<ExecuteFunctionDetail>).detail.functionName === "initZones")
        void loadLevel(parentId);
    };
    window.addEventListener(EXECUTE_FUNCTION_EVENT, onExecute);
    return () => window.removeEventListener(EXECUTE_FUNCTION_EVENT, onExecute);
  }, [loadLevel, parentId]);

  const docked = dockLeft?.documentId;
  const openZone = (zone: Zone) => cascadeOpen(ZONE_ENTITY, String(zone._id));
  return (
    <div className="lc__tree">
      <nav className="lc__trail" aria-label="Zone path">
        <button type="button" disabled={path.length === 0} onClick={() => setPath([])}>
          ALL ZONES
        </button>
        {path.map((zone, index) => (
          <span key={zone._id} className="lc__trail-step">
            <button
              type="button"
              disabled={index === path.length - 1}
              onClick={() => setPath(path.slice(0, index + 1))}
            >
              {zone.zone_title ?? zone._id}
            </button>
            <OpenZoneButton zone={zone} onOpen={openZone} />
          </span>
        ))}
      </nav>
      <ul className="lc__zones" aria-busy={loading}>
        {loading ? (
          <li className="lc__status">Loading…</li>
        ) : zones.length === 0 ? (
          <li className="lc__status">No zones here</li>
        ) : (
          zones.map((zone) => (
            <li key={zone._id} className={`lc__zone${docked === String(zone._id) ? " lc--open" : ""}`}>
              <button type="button" className="lc__zone-enter" onClick={() => setPath([...path, zone])}>
                <span>{zone.zone_title}</span> <span className="lc__zone-code">{zone.zone_code}</span>
              </button>
              <OpenZoneButton zone={zone} onOpen={openZone} />
            </li>
          ))
        )}
      </ul>
      <button
        type="button"
        className="os-btn"
        onClick={() =>
          void create(ZONE_ENTITY, parentId ? { zone_parent: path.at(-1) as unknown as Rec } : undefined)
        }
      >
        ADD ZONE
      </button>
    </div>
  );
}
