import { useCallback, useEffect, useMemo, useReducer, useRef } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { appSounds, useSound } from "../../foundation/sound";
import { useConfig } from "../config/useConfig";
import { resolveTemplate } from "../records/templates";
import { useOpenBox } from "../windows/useWorkSpace";
import { hasUnsavedChanges, withoutViewKeys } from "./recordCompare";
import { copyOf, initialResolverState, type ResolverSeed, resolverReducer } from "./resolverState";
import { useBoxReports } from "./useBoxReports";
import { useRegistryHandle } from "./useRegistryHandle";

export interface ResolverInput extends ResolverSeed {
  entity: string;
  documentId: string;
  readonly: boolean;
  /**
   * The given record was kept while the box was not shown (minimised), when no live update
   * reached it: it is fetched again as the box shows, its unsaved edits kept on top.
   */
  refreshOnMount?: boolean;
}

/** The least time the save state reads "saving", so a quick save is still seen. */
export const MINIMUM_SAVING_MS = 800;

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Each entry of a defaults map resolved as a template against the record ("$" paths read it). */
function resolveDefaults(defaults: unknown, record: Rec): Rec {
  if (!isRecord(defaults)) return {};
  return Object.fromEntries(
    Object.entries(defaults).map(([key, value]) => [key, resolveTemplate(value, { self: record })]),
  );
}

function schemaOf(boxConfig: Rec | undefined): Rec {
  const schema = boxConfig?.workspaceSchema;
  return isRecord(schema) ? schema : {};
}

/**
 * One box's record: loaded unless the box was given it, edited against a baseline copy,
 * saved, registered in the document box registry (read-only boxes show a stored version
 * and are not), and reported to the frame, whose header menu runs its actions.
 */
export function useWorkSpaceResolver(input: ResolverInput) {
  const { entity, documentId, readonly } = input;
  const { postFetch } = useConfig();
  const openBox = useOpenBox();
  const playSave = useSound(appSounds.save);
  const [state, dispatch] = useReducer(resolverReducer, input, initialResolverState);
  const { data, boxConfig, baseline, loading, saving } = state;
  const latest = useRef(state);
  latest.current = state;

  // Only a box that was not given its record loads it; an answer for a box that has
  // closed or moved on to another document is dropped.
  const given = useRef(input.preloadedData !== undefined);
  useEffect(() => {
    if (given.current) return;
    let current = true;
    dispatch({ type: "fetchStarted" });
    postFetch<Rec>("api/crudFetch", { document_id: documentId, entity }).then(
      (answer) => current && dispatch({ type: "fetched", answer }),
      (error) => {
        if (!current) return;
        console.error("WorkSpaceResolver fetch error:", error);
        dispatch({ type: "fetchFailed" });
      },
    );
    return () => {
      current = false;
    };
  }, [documentId, entity, postFetch]);

  // A fetch again of the record shown: the answer is dropped once the box has gone or
  // shows another document, and the reducer drops one older than what the box holds.
  const shown = useRef({ documentId, entity, alive: true });
  shown.current = { ...shown.current, documentId, entity };
  useEffect(() => {
    shown.current.alive = true;
    return () => {
      shown.current.alive = false;
    };
  }, []);
  const refresh = useCallback(() => {
    postFetch<Rec>("api/crudFetch", { document_id: documentId, entity }).then(
      (answer) => {
        const now = shown.current;
        if (now.alive && now.documentId === documentId && now.entity === entity)
          dispatch({ type: "refetched", answer });
      },
      (error) => console.error("WorkSpaceResolver refresh error:", error),
    );
  }, [documentId, entity, postFetch]);

  const refreshOnMount = useRef(given.current && input.refreshOnMount === true);
  useEffect(() => {
    if (!refreshOnMount.current) return;
    refreshOnMount.current = false;
    refresh();
  }, [refresh]);

  useRegistryHandle({ documentId, entity, enabled: !readonly, latest, dispatch, refresh });

  const unsaved = useMemo(() => hasUnsavedChanges(data, baseline), [data, baseline]);

  const updateField = useCallback((key: string, value: unknown) => {
    dispatch({ type: "fieldUpdated", key, value });
  }, []);
  const setData = useCallback((update: (record: Rec) => Rec) => dispatch({ type: "edited", update }), []);

  const savingNow = useRef(false);
  const save = useCallback(async () => {
    const { data: record, baseline: base } = latest.current;
    if (!record || savingNow.current || !hasUnsavedChanges(record, base)) return;
    savingNow.current = true;
    dispatch({ type: "saveStarted" });
    const started = Date.now();
    const sent = copyOf(withoutViewKeys(record));
    try {
      const answer = await postFetch<{ document?: unknown }>("api/crudEdit", { document: sent });
      const document = isRecord(answer.document) ? answer.document : undefined;
      dispatch({ type: "saved", sent, document });
      const left = MINIMUM_SAVING_MS - (Date.now() - started);
      if (left > 0) await wait(left);
      if (document) playSave();
    } catch (error) {
      console.error("WorkSpaceResolver save error:", error);
    } finally {
      savingNow.current = false;
      dispatch({ type: "saveEnded" });
    }
  }, [postFetch, playSave]);

  const fetchingId = useRef(false);
  const handleAction = useCallback(
    async (action: Rec) => {
      if (action.type === "toggle_inactive") {
        setData((record) => ({ ...record, inactive: record.inactive !== true }));
        return;
      }
      if (action.type !== "fetch_id" || fetchingId.current || typeof action.entity !== "string") return;
      const target = action.entity;
      fetchingId.current = true;
      try {
        const defaults = resolveDefaults(action.defaults, latest.current.data ?? {});
        const answer = await postFetch<{ document_id?: unknown }>("api/crudFetchId", {
          document: defaults,
          entity: target,
        });
        const id = answer.document_id;
        if (typeof id === "string" || typeof id === "number") openBox(target, id, defaults);
      } catch (error) {
        console.error("handleAction fetch_id error:", error);
      } finally {
        fetchingId.current = false;
      }
    },
    [postFetch, openBox, setData],
  );

  const schema = useMemo(() => schemaOf(boxConfig), [boxConfig]);
  useBoxReports({
    documentId,
    entity,
    readonly,
    data,
    schema,
    hasUnsavedChanges: unsaved,
    saving,
    onSave: save,
    onAction: handleAction,
  });

  const patchData = useCallback((fields: Rec) => dispatch({ type: "dataPatched", fields }), []);

  return {
    data,
    boxConfig,
    schema,
    baseline,
    loading,
    saving,
    hasUnsavedChanges: unsaved,
    updateField,
    patchData,
    save,
    handleAction,
  };
}
