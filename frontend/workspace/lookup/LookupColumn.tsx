import { useState } from "react";
import { useConfig } from "../config/useConfig";
import { lookupRowDrag } from "../drag/dragDescription";
import { useDragSource } from "../drag/useDragSource";
import { firstText, type Rec } from "../records";
import { useOpenSet, useWorkSpaceActions } from "../windows/useWorkSpace";
import "./lookupColumn.css";

/** The first text filter of the lookup, which the filter entry edits. */
function textFilterOf(filters: Rec[]): { key: string; label: string } | null {
  const filter = filters.find((candidate) => candidate.section_type === "text_fragment");
  if (!filter || typeof filter.section_key !== "string") return null;
  return { key: filter.section_key, label: firstText(filter.section_label) ?? filter.section_key };
}

function EntityChoice() {
  const { menuState, setLookup } = useConfig();
  const value = `${menuState.currentSection}\u0000${menuState.currentEntity}`;
  return (
    <select
      className="os-lookup__entity"
      aria-label="List"
      value={value}
      onChange={(event) => {
        const [section, entity] = event.target.value.split("\u0000");
        void setLookup({ lookup_section: section, lookup_entity: entity });
      }}
    >
      {menuState.sections.flatMap((section) =>
        section.menu_section_entities.map((item) => (
          <option
            key={`${section.menu_section}/${item.menu_entity}`}
            value={`${section.menu_section}\u0000${item.menu_entity}`}
          >
            {section.menu_section} · {item.menu_title}
          </option>
        )),
      )}
    </select>
  );
}

function FilterEntry() {
  const { tableFilters, filterDoc, applyFilter, clearFilter } = useConfig();
  const filter = textFilterOf(tableFilters);
  const stored = filter ? String(filterDoc[filter.key] ?? "") : "";
  const [draft, setDraft] = useState<string | null>(null);
  if (!filter) return null;
  const apply = () => {
    const text = (draft ?? stored).trim();
    const next = { ...filterDoc };
    if (text) next[filter.key] = text;
    else delete next[filter.key];
    setDraft(null);
    void applyFilter(next);
  };
  return (
    <form
      className="os-lookup__filter"
      onSubmit={(event) => {
        event.preventDefault();
        apply();
      }}
    >
      <input
        aria-label={`Filter by ${filter.label}`}
        placeholder={filter.label}
        value={draft ?? stored}
        onChange={(event) => setDraft(event.target.value)}
      />
      <button type="submit" className="os-btn">
        Filter
      </button>
      <button
        type="button"
        className="os-btn"
        onClick={() => {
          setDraft(null);
          void clearFilter();
        }}
      >
        Clear
      </button>
    </form>
  );
}

function Paging() {
  const { hitPages, currentPageInput, setCurrentPageInput, navigateToPage, paging } = useConfig();
  if (hitPages <= 1) return null;
  return (
    <div className="os-lookup__paging">
      <button type="button" className="os-btn" aria-label="Previous page" onClick={() => void paging(-1)}>
        ‹
      </button>
      <input
        aria-label="Page"
        value={currentPageInput}
        onChange={(event) => setCurrentPageInput(event.target.value)}
        onBlur={() => void navigateToPage()}
        onKeyDown={(event) => {
          if (event.key === "Enter") void navigateToPage();
        }}
      />
      <span>of {hitPages}</span>
      <button type="button" className="os-btn" aria-label="Next page" onClick={() => void paging(1)}>
        ›
      </button>
    </div>
  );
}

/**
 * The current page of the lookup as a plain list (number and title per row; a press
 * opens the record in the dock columns), with paging and a filter entry.
 */
export function LookupColumn({ compact }: { compact: boolean }) {
  const { lookupDoc, hitDocs, hitCount, loadingMain, hitNotFound, clearFilter } = useConfig();
  const { cascadeOpen } = useWorkSpaceActions();
  const open = useOpenSet();
  const dragSource = useDragSource();
  const entity = lookupDoc.lookup_entity || "generic";
  if (!lookupDoc.lookup_entity && !loadingMain) return <div className="os-lookup" />;
  return (
    <div className={`os-lookup${compact ? " os-lookup--compact" : ""}`}>
      <div className="os-lookup__header">
        <EntityChoice />
        {!compact && <FilterEntry />}
      </div>
      <div className="os-lookup__rows" aria-busy={loadingMain}>
        {loadingMain ? (
          <p className="os-lookup__status">Loading…</p>
        ) : hitNotFound ? (
          <p className="os-lookup__status">
            No Results Found{" "}
            <button type="button" className="os-btn" onClick={() => void clearFilter()}>
              clear filter
            </button>
          </p>
        ) : (
          <ul aria-label={`${hitCount} records`}>
            {hitDocs.map((hit) => {
              const id = String(hit._id);
              return (
                <li key={id}>
                  <button
                    type="button"
                    className={`os-lookup__row${open.has(id) ? " os-lookup__row--open" : ""}`}
                    onClick={() => cascadeOpen(entity, id)}
                    {...dragSource(() => lookupRowDrag(entity, hit), { threshold: 6 })}
                  >
                    <span className="os-lookup__number">{String(hit.document_number ?? "")}</span>
                    <span className="os-lookup__title">{String(hit.document_title ?? "")}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
      <Paging />
    </div>
  );
}
