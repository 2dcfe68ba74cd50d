import { useCallback, useRef, useState } from "react";
import { useEscapeKey } from "../../foundation/ui/useEscapeKey";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import { PickerHitView } from "../search/PickerHitView";
import { type PickerSearch, pickerSearchBody, type SearchHit } from "../search/searchHits";
import { useDebouncedSearch } from "../search/useDebouncedSearch";
import { useSearchMaster } from "../search/useSearchMaster";
import { popupClass } from "./fieldTypes";

export const PICKER_SEARCH_DELAY_MS = 250;

export interface RecordSearchBoxProps {
  name: string;
  text: string;
  onTextChange: (text: string) => void;
  /** What narrows the search besides the text. */
  narrowing: Omit<PickerSearch, "text">;
  onPick: (hit: SearchHit) => void;
  depth?: number;
  placeholder?: string;
  disabled?: boolean;
  layout?: unknown;
}

export const hitKey = (hit: SearchHit, index: number) => String(hit._id ?? hit.id ?? index);

/** A text box that searches records 250 ms after the last key and on focus, and lists the hits to pick from. */
export function RecordSearchBox({
  name,
  text,
  onTextChange,
  narrowing,
  onPick,
  depth = 1,
  placeholder = "Search",
  disabled = false,
  layout,
}: RecordSearchBoxProps) {
  const searchMaster = useSearchMaster();
  const { hits, schedule, reset } = useDebouncedSearch(PICKER_SEARCH_DELAY_MS);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  const listShown = open && !disabled && hits.length > 0;
  useOutsidePress(root, open, close);
  useEscapeKey(listShown, close);

  // A picked hit ends the search: its hits, and answers still out, are for text no longer there.
  const pickHit = (hit: SearchHit) => {
    setOpen(false);
    reset();
    onPick(hit);
  };

  const search = (query: string) => {
    setOpen(true);
    schedule(() => searchMaster(pickerSearchBody({ ...narrowing, text: query })));
  };

  return (
    <div className="sw-picker" ref={root}>
      <input
        className="sw-input"
        type="text"
        aria-label={name}
        placeholder={placeholder}
        disabled={disabled}
        value={text}
        onChange={(event) => {
          onTextChange(event.target.value);
          search(event.target.value);
        }}
        onFocus={() => search(text)}
      />
      {listShown && (
        <div
          className={`${popupClass(layout)} sw-picker__hits`}
          role="listbox"
          aria-label={`${name} results`}
        >
          {hits.map((hit, index) => (
            <div
              key={hitKey(hit, index)}
              role="option"
              aria-selected={false}
              tabIndex={-1}
              className="sw-picker__hit"
              onClick={() => pickHit(hit)}
              onKeyDown={(event) => {
                if (event.key === "Enter") pickHit(hit);
              }}
            >
              <PickerHitView hit={hit} depth={depth} />
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
