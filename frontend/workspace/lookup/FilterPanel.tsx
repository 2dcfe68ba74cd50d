import { useEffect, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { DatePicker } from "../fields/DatePicker";
import { FieldWidget } from "../fields/FieldWidget";
import type { FieldSection } from "../fields/fieldTypes";
import {
  dateRangeValue,
  flipSortDirection,
  pressSort,
  rangeEnds,
  SORT_KEY,
  setDraftValue,
  sortAscending,
} from "./filterDraft";

const fieldTypes = new Set([
  "select_fragment",
  "autocomplete_fragment",
  "url_fragment",
  "number_fragment",
  "toggle_fragment",
]);

function DateRange({ section, draft, onDraft }: { section: Rec; draft: Rec; onDraft: (next: Rec) => void }) {
  const key = String(section.section_key);
  const { from, to } = rangeEnds(draft[key]);
  const { defaultTZ } = useConfig();
  const set = (nextFrom: string, nextTo: string) =>
    onDraft(setDraftValue(draft, key, dateRangeValue(nextFrom, nextTo)));
  return (
    <fieldset className="lc__range">
      <legend>{String(section.section_label ?? key)}</legend>
      <div className="lc__range-end">
        From
        <DatePicker
          name={`${key} from`}
          value={from || undefined}
          defaultZone={defaultTZ}
          onChange={(value) => set(typeof value === "string" ? value : "", to)}
        />
      </div>
      <div className="lc__range-end">
        To
        <DatePicker
          name={`${key} to`}
          value={to || undefined}
          defaultZone={defaultTZ}
          onChange={(value) => set(from, typeof value === "string" ? value : "")}
        />
      </div>
    </fieldset>
  );
}

function FilterField({
  section,
  draft,
  onDraft,
}: {
  section: Rec;
  draft: Rec;
  onDraft: (next: Rec) => void;
}) {
  if (section.section_type === "date_range_fragment")
    return <DateRange section={section} draft={draft} onDraft={onDraft} />;
  const type = fieldTypes.has(String(section.section_type)) ? section.section_type : "text_fragment";
  const key = String(section.section_key);
  return (
    <FieldWidget
      section={{ ...section, section_type: type, section_key: key } as FieldSection}
      value={draft[key]}
      record={draft}
      readOnly={false}
      onChange={(changed, value) =>
        // A toggle that is off means no filter.
        onDraft(setDraftValue(draft, changed, type === "toggle_fragment" && value === false ? null : value))
      }
    />
  );
}

function SortChoice({ draft, onDraft }: { draft: Rec; onDraft: (next: Rec) => void }) {
  const { tableSortings } = useConfig();
  if (tableSortings.length === 0) return null;
  return (
    <section className="lc__sort" aria-label="Sort">
      <h4>SORT</h4>
      {tableSortings.map((sorting) => {
        const key = String(sorting.sort_key);
        const selected = draft[SORT_KEY] === key;
        return (
          <div key={key} className={`lc__sort-option${selected ? " lc__sort-option--selected" : ""}`}>
            <button type="button" aria-pressed={selected} onClick={() => onDraft(pressSort(draft, key))}>
              {String(sorting.sort_label ?? key)}
            </button>
            {selected && (
              <button type="button" className="os-btn" onClick={() => onDraft(flipSortDirection(draft))}>
                {sortAscending(draft) ? "ASC" : "DESC"}
              </button>
            )}
          </div>
        );
      })}
    </section>
  );
}

/** Headings have no key of their own: they are known by their place. */
const keyedFilters = (filters: Rec[]) =>
  filters.map((section, position) => ({
    section,
    key: section.type === "section" ? `heading-${position}` : String(section.section_key ?? position),
  }));

/** Edits a copy of the lookup's filter; "Apply" sends it whole, "Clear" clears it, Escape or the background closes. */
export function FilterPanel({ onClose }: { onClose: () => void }) {
  const { tableFilters, filterDoc, applyFilter, clearFilter } = useConfig();
  const [draft, setDraft] = useState<Rec>(() => ({ ...filterDoc }));
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // A pop-up of a field (a date picker, a select) closes on Escape first.
      if (event.key === "Escape" && !event.defaultPrevented) onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div
      className="lc__panel-backdrop"
      onPointerDown={(event) => event.target === event.currentTarget && onClose()}
    >
      <section className="lc__panel" role="dialog" aria-label="Filter">
        <div className="lc__panel-fields">
          {keyedFilters(tableFilters).map(({ section, key }) =>
            section.type === "section" ? (
              <h4 key={key} className="lc__panel-heading">
                {String(section.label ?? "")}
              </h4>
            ) : (
              <div
                key={key}
                className={
                  (section.section_span ?? 2) === 2 ? "lc__panel-field--full" : "lc__panel-field--half"
                }
              >
                <FilterField section={section} draft={draft} onDraft={setDraft} />
              </div>
            ),
          )}
        </div>
        <SortChoice draft={draft} onDraft={setDraft} />
        <div className="lc__panel-actions">
          <button
            type="button"
            className="os-btn"
            onClick={() => {
              setDraft({});
              void clearFilter();
              onClose();
            }}
          >
            Clear
          </button>
          <button
            type="button"
            className="os-btn os-btn-alt"
            onClick={() => {
              void applyFilter(draft);
              onClose();
            }}
          >
            Apply
          </button>
        </div>
      </section>
    </div>
  );
}
