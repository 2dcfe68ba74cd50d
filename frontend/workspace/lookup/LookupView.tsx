import { useRef, useState } from "react";
import { useElementWidth } from "../../foundation/ui/useElementWidth";
import { useConfig } from "../config/useConfig";
import { FilterPanel } from "./FilterPanel";
import { LookupHeader } from "./LookupHeader";
import { LookupTable } from "./LookupTable";
import { PagingBar } from "./PagingBar";
import { ZoneTree } from "./ZoneTree";
import "./lookupView.css";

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
 * The current lookup in its view style: the zone tree for `tree_view`, else the paged
 * table (the map style shows the table until the location map exists). The header and
 * the filter panel serve every style.
 */
export function LookupView() {
  const { currentViewStyle, lookupDoc, loadingMain } = useConfig();
  const root = useRef<HTMLDivElement>(null);
  const width = useElementWidth(root, true);
  const [filterOpen, setFilterOpen] = useState(false);
  if (!lookupDoc.lookup_entity && !loadingMain) return <div className="lc__view" ref={root} />;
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
