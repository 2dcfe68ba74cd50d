import { HitLine } from "./HighlightedText";
import { hitTags, type SearchHit } from "./searchHits";
import "./search.css";

/**
 * A picker's hit by depth: 1 the title and number; 2 the title, sub-title and
 * description; 3 or more also the entity, number and tags.
 */
export function PickerHitView({ hit, depth }: { hit: SearchHit; depth: number }) {
  return (
    <div className="os-hit">
      <HitLine hit={hit} field="document_title" className="os-hit__title" />
      {depth <= 1 && <HitLine hit={hit} field="document_number" className="os-hit__number" />}
      {depth >= 2 && (
        <>
          <HitLine hit={hit} field="document_sub_title" className="os-hit__sub" />
          <HitLine hit={hit} field="document_description" className="os-hit__description" />
        </>
      )}
      {depth >= 3 && (
        <div className="os-hit__meta">
          {hit.document_entity && <span className="os-hit__entity">{hit.document_entity}</span>}
          <HitLine hit={hit} field="document_number" className="os-hit__number" />
          {hitTags(hit).map((tag) => (
            <span key={tag} className="os-hit__tag">
              {tag}
            </span>
          ))}
        </div>
      )}
    </div>
  );
}
