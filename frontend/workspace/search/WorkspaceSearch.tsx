import { useCallback } from "react";
import { useConfig } from "../config/useConfig";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import { SuperSearch } from "./SuperSearch";
import type { SearchHit } from "./searchHits";
import { useSearchMaster } from "./useSearchMaster";

/** The top bar's search: the typed text goes to the server unchanged; a chosen hit opens its record in a box. */
export function WorkspaceSearch() {
  const { entityMap } = useConfig();
  const { openBox } = useWorkSpaceActions();
  const searchMaster = useSearchMaster();
  const search = useCallback((text: string) => searchMaster({ q: text }), [searchMaster]);
  const choose = useCallback(
    (hit: SearchHit) => {
      if (hit.document_entity && hit.id !== undefined) openBox(hit.document_entity, hit.id, hit);
    },
    [openBox],
  );
  return <SuperSearch search={search} onChooseHit={choose} entityMap={entityMap} />;
}
