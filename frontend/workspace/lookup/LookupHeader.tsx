import { useConfig } from "../config/useConfig";
import { filterActive } from "./filterDraft";
import { ListMenu } from "./ListMenus";
import { useCreateRecord } from "./useCreateRecord";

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
