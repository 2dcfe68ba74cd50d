import { type Dispatch, type SetStateAction, useEffect, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { usePanelOpen } from "./usePanelOpen";

export interface PanelList {
  list: Rec[];
  setList: Dispatch<SetStateAction<Rec[]>>;
  loading: boolean;
}

/**
 * A panel's list, asked for when the panel opens: `answerKey` of the answer to `path`, or
 * empty. Without a request (no record) it just stops loading; a failure leaves the list
 * empty, and an answer after the panel has gone changes nothing.
 */
export function usePanelList(path: string, body: Rec | null, answerKey: string): PanelList {
  const { postFetch } = useConfig();
  const [list, setList] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(body !== null);
  const open = usePanelOpen();
  // The body is compared by its content: a re-render with the same request asks nothing.
  const request = body && JSON.stringify(body);

  useEffect(() => {
    if (request === null) {
      setLoading(false);
      return;
    }
    postFetch<Rec>(path, JSON.parse(request) as Rec)
      .then(
        (answer) => {
          const found = answer[answerKey];
          if (open.current) setList(Array.isArray(found) ? (found as Rec[]) : []);
        },
        () => {},
      )
      .finally(() => open.current && setLoading(false));
  }, [path, request, answerKey, postFetch, open]);

  return { list, setList, loading };
}
