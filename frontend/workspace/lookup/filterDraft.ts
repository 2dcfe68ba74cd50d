import { isRecord, type Rec } from "../../foundation/jsonRecord";

export const SORT_KEY = "lookup_sort_key";
export const SORT_DIRECTION = "lookup_sort_direction";

const isNothing = (value: unknown) =>
  value === null || value === undefined || value === "" || (Array.isArray(value) && value.length === 0);

/** The draft with one value set; none, an empty text or an empty list removes the key. */
export function setDraftValue(draft: Rec, key: string, value: unknown): Rec {
  const next = { ...draft };
  if (isNothing(value)) delete next[key];
  else next[key] = value;
  return next;
}

/** A date range's value: `from` and `to` (an empty end stays empty), none when both are empty. */
export function dateRangeValue(from: string | null, to: string | null): Rec | null {
  if (!from && !to) return null;
  return { from: from ?? "", to: to ?? "" };
}

export function rangeEnds(value: unknown): { from: string; to: string } {
  if (!isRecord(value)) return { from: "", to: "" };
  return {
    from: typeof value.from === "string" ? value.from : "",
    to: typeof value.to === "string" ? value.to : "",
  };
}

/** Pressing a sort option: the selected one clears the sort, another is selected descending. */
export function pressSort(draft: Rec, sortKey: string): Rec {
  const next = { ...draft };
  if (draft[SORT_KEY] === sortKey) {
    delete next[SORT_KEY];
    delete next[SORT_DIRECTION];
  } else {
    next[SORT_KEY] = sortKey;
    next[SORT_DIRECTION] = -1;
  }
  return next;
}

/** The direction shown: 1 is ascending, anything else (none included) descending. */
export const sortAscending = (draft: Rec) => draft[SORT_DIRECTION] === 1;

export function flipSortDirection(draft: Rec): Rec {
  return { ...draft, [SORT_DIRECTION]: sortAscending(draft) ? -1 : 1 };
}

/** The filter button is highlighted while any key but the sort direction is set. */
export function filterActive(filterDoc: Rec): boolean {
  return Object.keys(filterDoc).some((key) => key !== SORT_DIRECTION);
}
