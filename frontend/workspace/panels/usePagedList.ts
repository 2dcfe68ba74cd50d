import { useCallback, useEffect, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";

/** One page of a panel's list as the server answers it. */
export interface ListPage {
  docs?: Rec[];
  page?: number;
  pages?: number;
}

export interface PagedList {
  docs: Rec[];
  /** From 0. */
  page: number;
  pages: number;
  loading: boolean;
  load: (page: number) => void;
  /** Shows an answer the panel got otherwise (a post answers the first page). */
  show: (docs: Rec[], page: number, pages: number) => void;
}

/**
 * A panel's paged list: page 0 is loaded when the panel opens, only the newest request's
 * answer counts, failures leave the list as it was, and nothing is applied once the panel
 * has gone. Without a request (no record) it just stops loading.
 */
export function usePagedList(fetchPage: ((page: number) => Promise<ListPage>) | null): PagedList {
  const [state, setState] = useState({ docs: [] as Rec[], page: 0, pages: 1 });
  const [loading, setLoading] = useState(fetchPage !== null);
  const latest = useRef(0);
  const fetchRef = useRef(fetchPage);
  fetchRef.current = fetchPage;

  const load = useCallback((page: number) => {
    const request = ++latest.current;
    const fetchOne = fetchRef.current;
    if (!fetchOne) {
      setLoading(false);
      return;
    }
    setLoading(true);
    fetchOne(page).then(
      (answer) => {
        if (request !== latest.current) return;
        setState({ docs: answer.docs ?? [], page: answer.page ?? page, pages: answer.pages ?? 1 });
        setLoading(false);
      },
      () => {
        if (request === latest.current) setLoading(false);
      },
    );
  }, []);

  const show = useCallback((docs: Rec[], page: number, pages: number) => {
    latest.current += 1;
    setState({ docs, page, pages });
    setLoading(false);
  }, []);

  useEffect(() => {
    load(0);
    // A panel that has gone takes no answer.
    return () => {
      latest.current += 1;
    };
  }, [load]);

  return { ...state, loading, load, show };
}
