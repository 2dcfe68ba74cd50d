import { parseSnippet } from "./highlightSnippet";
import { type HitField, hitField, type SearchHit } from "./searchHits";

/** A hit's field: snippets with their highlights, plain values as text. */
export function HighlightedText({ field }: { field: HitField }) {
  if ("text" in field) return <>{field.text}</>;
  return (
    <>
      {parseSnippet(field.snippet).map((part, index) =>
        part.highlighted ? (
          // biome-ignore lint/suspicious/noArrayIndexKey: the parts of one snippet never move
          <mark key={index} className="os-search-hl">
            {part.text}
          </mark>
        ) : (
          // biome-ignore lint/suspicious/noArrayIndexKey: the parts of one snippet never move
          <span key={index}>{part.text}</span>
        ),
      )}
    </>
  );
}

/** One display field of a hit on a line of its own; nothing when the hit has neither value nor highlight. */
export function HitLine({ hit, field, className }: { hit: SearchHit; field: string; className: string }) {
  const shown = hitField(hit, field);
  return shown ? (
    <div className={className}>
      <HighlightedText field={shown} />
    </div>
  ) : null;
}
