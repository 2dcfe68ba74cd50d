import { useCallback, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import { filterActive } from "./filterDraft";
import { useCreateRecord } from "./useCreateRecord";

const isSeparator = (entry: Rec) => entry.report_name === "report_break" || entry.type === "action_break";
const isEmptyEntry = (entry: Rec) => !entry.report_name && !entry.report_title && !isSeparator(entry);

function ListMenu() {
  const { tableReports, quorvelViewTypes, currentViewStyle, switchViewStyle } = useConfig();
  const { openReport } = useWorkSpaceActions();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);
  // Separators have no name: they are known by their place.
  const reports = tableReports
    .filter((entry) => !isEmptyEntry(entry))
    .map((entry, position) => ({
      entry,
      key: isSeparator(entry) ? `break-${position}` : String(entry.report_name),
    }));
  const styles = quorvelViewTypes.length > 1 ? quorvelViewTypes : [];
  if (reports.length === 0 && styles.length === 0) return null;
  return (
    <div className="lc__menu" ref={root}>
      <button
        type="button"
        className="os-btn"
        aria-label="List menu"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        ☰
      </button>
      {open && (
        <div className="lc__menu-list" role="menu">
          {reports.map(({ entry, key }) =>
            isSeparator(entry) ? (
              <hr key={key} />
            ) : (
              <button
                type="button"
                role="menuitem"
                key={key}
                onClick={() => {
                  close();
                  openReport(
                    String(entry.report_name),
                    null,
                    String(entry.report_title ?? entry.report_name),
                  );
                }}
              >
                {String(entry.report_title ?? entry.report_name)}
              </button>
            ),
          )}
          {styles.length > 0 && reports.length > 0 && <hr />}
          {styles.map((style) => (
            <button
              type="button"
              role="menuitemradio"
              aria-checked={style.quorvel_view_style === currentViewStyle}
              key={style.quorvel_view_style}
              onClick={() => {
                close();
                void switchViewStyle(style.quorvel_view_style);
              }}
            >
              {style.quorvel_view_label ?? style.quorvel_view_style}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

/** Above the list: the reports and view styles menu, the filter button and "new". */
export function LookupHeader({ onOpenFilter }: { onOpenFilter: () => void }) {
  const { tableFilters, filterDoc, lookupDoc, entityMap } = useConfig();
  const create = useCreateRecord();
  const entity = lookupDoc.lookup_entity;
  return (
    <div className="lc__header">
      <ListMenu />
      <span className="lc__title">{entity ? (entityMap[entity] ?? entity) : ""}</span>
      {tableFilters.length > 0 && (
        <button
          type="button"
          className={`os-btn lc__filter-button${filterActive(filterDoc) ? " lc__filter-button--active" : ""}`}
          aria-pressed={filterActive(filterDoc)}
          onClick={onOpenFilter}
        >
          Filter
        </button>
      )}
      {entity && (
        <button type="button" className="os-btn" onClick={() => void create(entity)}>
          new
        </button>
      )}
    </div>
  );
}
