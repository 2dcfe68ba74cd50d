import { useCallback, useEffect, useRef, useState } from "react";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import { HighlightedText, HitLine, HitTags } from "./HighlightedText";
import { hitTags, type SearchHit } from "./searchHits";
import { useDebouncedSearch } from "./useDebouncedSearch";
import "./search.css";

export const SUPER_SEARCH_DELAY_MS = 200;

export interface SuperSearchProps {
  /** The search: typed text in, hits out. */
  search: (text: string) => Promise<SearchHit[]>;
  onChooseHit: (hit: SearchHit) => void;
  entityMap: Record<string, string>;
}

function SuperSearchHit({ hit, entityMap }: { hit: SearchHit; entityMap: Record<string, string> }) {
  const entity = hit.document_entity ?? "";
  return (
    <>
      <div className="os-super__left">
        <div className="os-super__entity">{entityMap[entity] ?? entity}</div>
        <HitLine hit={hit} field="document_number" className="os-super__number" />
      </div>
      <div className="os-super__body">
        <HitLine hit={hit} field="document_title" className="os-super__title" />
        <HitLine hit={hit} field="document_sub_title" className="os-hit__sub" />
        <HitLine hit={hit} field="document_description" className="os-hit__description" />
        {typeof hit.document_blob_snippet === "string" && hit.document_blob_snippet !== "" && (
          <div className="os-super__blob">
            <HighlightedText field={{ snippet: hit.document_blob_snippet }} />
          </div>
        )}
        {hitTags(hit).length > 0 && (
          <div className="os-hit__meta">
            <HitTags hit={hit} />
          </div>
        )}
      </div>
    </>
  );
}

/** The search over all records: results drop down under the box; a chosen one is handed on. */
export function SuperSearch({ search, onChooseHit, entityMap }: SuperSearchProps) {
  const [text, setText] = useState("");
  const [open, setOpen] = useState(false);
  const { hits, searching, schedule, reset } = useDebouncedSearch(SUPER_SEARCH_DELAY_MS);
  const root = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);

  const textRef = useRef(text);
  textRef.current = text;
  // Escape anywhere clears a typed search, or else leaves the box.
  useEffect(() => {
    const onEscape = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      if (textRef.current !== "") {
        setText("");
        reset();
        setOpen(false);
      } else if (document.activeElement === input.current) input.current?.blur();
    };
    window.addEventListener("keydown", onEscape);
    return () => window.removeEventListener("keydown", onEscape);
  }, [reset]);

  const typeText = (typed: string) => {
    setText(typed);
    setOpen(true);
    schedule(() => (typed.trim() === "" ? undefined : search(typed)));
  };

  const choose = (hit: SearchHit) => {
    onChooseHit(hit);
    setText("");
    reset();
    setOpen(false);
    input.current?.blur();
  };

  const shown = open && (hits.length > 0 || (text !== "" && !searching));
  return (
    <div className="os-super" ref={root}>
      <input
        ref={input}
        className="os-super__input"
        type="search"
        aria-label="Search records"
        placeholder="Search"
        value={text}
        onChange={(event) => typeText(event.target.value)}
        onFocus={() => setOpen(true)}
      />
      {shown && (
        <div className="os-super__drop">
          {hits.length === 0 ? (
            <div className="os-super__none">No Results Found</div>
          ) : (
            <div className="os-super__hits" role="listbox" aria-label="Search results">
              {hits.map((hit, index) => (
                <div
                  key={String(hit.id ?? hit._id ?? index)}
                  role="option"
                  aria-selected={false}
                  tabIndex={-1}
                  className="os-super__hit"
                  // Choosing a result keeps the focus where it is until the choice is made.
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => choose(hit)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") choose(hit);
                  }}
                >
                  <SuperSearchHit hit={hit} entityMap={entityMap} />
                </div>
              ))}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
