import { useCallback } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { hitsOf, type SearchHit } from "./searchHits";

/** The full-text search of the server: a request body in, its hits out. */
export function useSearchMaster(): (body: Rec) => Promise<SearchHit[]> {
  const { postFetch } = useConfig();
  return useCallback((body: Rec) => postFetch("api/searchMaster", body).then(hitsOf), [postFetch]);
}
