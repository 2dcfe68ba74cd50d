import { lazy, Suspense, useRef, useState } from "react";
import { useElementWidth } from "../../foundation/ui/useElementWidth";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceState } from "../windows/useWorkSpace";
import { FilterPanel } from "./FilterPanel";
import { MapMenus } from "./ListMenus";
import { LookupHeader } from "./LookupHeader";
import { LookupTable } from "./LookupTable";
import { PagingBar } from "./PagingBar";
import { ZoneTree } from "./ZoneTree";
import "./lookupView.css";

// The map and its renderer are fetched only when a map view opens, never with the app.
const WorkMap = lazy(() => import("../map/WorkMap").then(({ WorkMap }) => ({ default: WorkMap })));

function MapBody() {
  const { dockLeft } = useWorkSpaceState();
  return (
    <Suspense fallback={<p className="lc__status">Loading…</p>}>
      <WorkMap activeDocId={dockLeft?.documentId ?? null} overlay={<MapMenus />} />
    </Suspense>
  );
}

function TableBody({ width }: { width: number | null }) {
  const { loadingMain, hitNotFound, clearFilter } = useConfig();
  if (loadingMain) return <p className="lc__status">Loading…</p>;
  if (hitNotFound) {
    return (
      <p className="lc__status">
        No Results Found{" "}
        <button type="button" className="os-btn" onClick={() => void clearFilter()}>
          clear filter
        </button>
      </p>
    );
  }
  return <LookupTable width={width} />;
}

/**
 * The current lookup in its view style: the location map for `map_view` (with its own bar of
 * menus in place of the header), the zone tree for `tree_view`, else the paged table. The
 * header and the filter panel serve the table and the tree.
 */
export function LookupView() {
  const { currentViewStyle, lookupDoc, loadingMain } = useConfig();
  const root = useRef<HTMLDivElement>(null);
  const width = useElementWidth(root, true);
  const [filterOpen, setFilterOpen] = useState(false);
  if (!lookupDoc.lookup_entity && !loadingMain) return <div className="lc__view" ref={root} />;
  if (currentViewStyle === "map_view")
    return (
      <div className="lc__view" ref={root} data-view-style={currentViewStyle}>
        <MapBody />
      </div>
    );
  return (
    <div className="lc__view" ref={root} data-view-style={currentViewStyle}>
      <LookupHeader onOpenFilter={() => setFilterOpen(true)} />
      {currentViewStyle === "tree_view" ? (
        <ZoneTree />
      ) : (
        <>
          <div className="lc__scroll" aria-busy={loadingMain}>
            <TableBody width={width} />
          </div>
          <PagingBar />
        </>
      )}
      {filterOpen && <FilterPanel onClose={() => setFilterOpen(false)} />}
    </div>
  );
}
