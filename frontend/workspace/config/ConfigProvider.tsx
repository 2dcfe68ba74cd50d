import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { currentEnvironment } from "../../foundation/environments";
import type { Rec } from "../../foundation/jsonRecord";
import { usePostFetch } from "../../foundation/postFetch";
import { endSession } from "../../foundation/signOut";
import { useTool } from "../../foundation/useTool";
import { ConfigContext, type ConfigContextValue } from "./configContext";
import {
  type ConfigState,
  initialConfigState,
  type LockEntry,
  type LookupAnswer,
  type LookupDoc,
  type UserConfigAnswer,
} from "./configTypes";
import {
  currentViewStyle,
  flaggedFromHits,
  loadingState,
  menuState,
  mergeHit,
  pageJump,
  pageOf,
  pagingTarget,
  startLookup,
  stateFromLookupAnswer,
  stateFromUserConfig,
} from "./lookupRules";

type SetValue<T> = T | ((previous: T) => T);

/**
 * The workspace configuration: what the server sends once per sign-in and the current
 * lookup with its page of results. Lookup loads may overlap; a request counter makes
 * the last one started the only one whose answer is applied and that ends the loading,
 * and a silent reload never starts while a load is awaited.
 */
export function ConfigProvider({
  request_os = "tamsel",
  children,
}: {
  request_os?: string;
  children: ReactNode;
}) {
  const postFetch = usePostFetch(request_os);
  const { registerLogout } = useTool();
  const [state, setState] = useState<ConfigState>(initialConfigState);
  // The latest state, read by operations and live events so that none acts on a stale copy.
  const latest = useRef(state);
  const requestCounter = useRef(0);
  // The newest lookup load while its answer is awaited.
  const pendingRequest = useRef<number | null>(null);
  // Rows pushed live while that load is out: its answer may have been read before their
  // change, so they are merged into it again, in the order they came.
  const pushedWhileLoading = useRef<Rec[]>([]);

  const update = useCallback((change: (previous: ConfigState) => Partial<ConfigState>) => {
    const next = { ...latest.current, ...change(latest.current) };
    latest.current = next;
    setState(next);
  }, []);

  const loadLookup = useCallback(
    async (lookup: LookupDoc | undefined, { silent = false }: { silent?: boolean } = {}) => {
      // A silent reload (live catch-up) yields to a load in flight: that one, perhaps of
      // another list the user asked for, brings the list as the server has it anyway.
      if (silent && pendingRequest.current !== null) return;
      const request = ++requestCounter.current;
      pendingRequest.current = request;
      pushedWhileLoading.current = [];
      if (!silent) update(() => loadingState);
      try {
        const answer = await postFetch<LookupAnswer>("api/getLookup", { lookup });
        if (requestCounter.current !== request) return;
        update(() => {
          const loaded = stateFromLookupAnswer(answer);
          if (loaded.hitDocs) loaded.hitDocs = pushedWhileLoading.current.reduce(mergeHit, loaded.hitDocs);
          return loaded;
        });
      } catch (error) {
        if (requestCounter.current === request) console.error("Failed to load lookup:", error);
      } finally {
        if (requestCounter.current === request) {
          pendingRequest.current = null;
          update(() => ({ loadingMain: false }));
        }
      }
    },
    [postFetch, update],
  );

  const initConfig = useCallback(async () => {
    update(() => ({ loadingMain: true }));
    try {
      const answer = await postFetch<UserConfigAnswer>("api/userConfig", {});
      update(() => stateFromUserConfig(answer));
      await loadLookup(startLookup(answer));
    } catch (error) {
      console.error("Failed to load user config:", error);
      // Without a configuration nobody is taken for an administrator.
      update(() => ({ loadingMain: false, isAdministrator: false }));
    }
  }, [postFetch, update, loadLookup]);

  const setLookup = useCallback((lookup: LookupDoc) => loadLookup(lookup), [loadLookup]);

  const goToPage = useCallback(
    async (page: number, failure: string) => {
      update(() => ({ loadingMain: true }));
      try {
        const answer = await postFetch<LookupAnswer>("api/pageLookup", {
          lookup: { ...latest.current.lookupDoc, lookup_page: page },
        });
        await loadLookup(answer.lookupDoc);
      } catch (error) {
        console.error(failure, error);
        update(() => ({ loadingMain: false }));
      }
    },
    [postFetch, update, loadLookup],
  );

  const paging = useCallback(
    async (step: number) => {
      const target = pagingTarget(latest.current.lookupDoc, latest.current.hitPages, step);
      if (target !== null) await goToPage(target, "Failed to page lookup:");
    },
    [goToPage],
  );

  const navigateToPage = useCallback(async () => {
    const { currentPageInput, lookupDoc, hitPages } = latest.current;
    const jump = pageJump(currentPageInput, lookupDoc, hitPages);
    if (jump.kind === "reset") update(() => ({ currentPageInput: jump.input }));
    else if (jump.kind === "go") await goToPage(jump.page, "Failed to navigate to page:");
  }, [goToPage, update]);

  const setCurrentPageInput = useCallback(
    (text: string) => update(() => ({ currentPageInput: text })),
    [update],
  );

  const applyFilter = useCallback(
    async (filter: Rec) => {
      try {
        const answer = await postFetch<LookupAnswer & { no_changes?: boolean }>("api/updateLookup", {
          lookup: latest.current.lookupDoc,
          filter,
          clear: false,
        });
        if (answer.no_changes) return;
        await loadLookup(answer.lookupDoc);
      } catch (error) {
        console.error("Failed to apply filter:", error);
      }
    },
    [postFetch, loadLookup],
  );

  const clearFilter = useCallback(async () => {
    try {
      const answer = await postFetch<LookupAnswer>("api/updateLookup", {
        lookup: latest.current.lookupDoc,
        filter: {},
        clear: true,
      });
      await loadLookup(answer.lookupDoc);
    } catch (error) {
      console.error("Failed to clear filter:", error);
    }
  }, [postFetch, loadLookup]);

  const switchViewStyle = useCallback(
    async (viewStyle: string) => {
      const lookupId = latest.current.lookupDoc._id;
      if (!lookupId) return;
      try {
        const answer = await postFetch<LookupAnswer>("api/setLookupViewStyle", {
          lookup_id: lookupId,
          view_style: viewStyle,
        });
        if (answer.lookupDoc) await loadLookup(answer.lookupDoc);
      } catch (error) {
        console.error("Failed to switch view style:", error);
      }
    },
    [postFetch, loadLookup],
  );

  const socketUpdateTableRow = useCallback(
    (entity: string, doc: Rec, isNew: boolean) => {
      const lookup = latest.current.lookupDoc;
      if (lookup.lookup_entity !== entity) return;
      if (isNew && pageOf(lookup) === 0) {
        void loadLookup(lookup, { silent: true });
        return;
      }
      if (pendingRequest.current !== null) pushedWhileLoading.current.push(doc);
      update((previous) => ({ hitDocs: mergeHit(previous.hitDocs, doc) }));
    },
    [loadLookup, update],
  );

  // After a lost connection: the page as the server has it now, without a loading state.
  const refreshLookup = useCallback(async () => {
    const lookup = latest.current.lookupDoc;
    if (lookup.lookup_entity) await loadLookup(lookup, { silent: true });
  }, [loadLookup]);

  // Signing out tells the server first; a failure there still signs out here.
  useEffect(() => {
    registerLogout(async () => {
      try {
        await postFetch("api/logout", {});
      } catch {
        // Ignored: the local sign-out below happens regardless.
      }
      endSession(currentEnvironment());
    });
  }, [registerLogout, postFetch]);

  // The flagged map follows the page of hits; live updates merge into it in between.
  const hitDocs = state.hitDocs;
  useEffect(() => {
    update(() => ({ flaggedDocs: flaggedFromHits(hitDocs) }));
  }, [hitDocs, update]);

  const setter = useCallback(
    <K extends keyof ConfigState>(key: K) =>
      (value: SetValue<ConfigState[K]>) =>
        update((previous) => ({
          [key]:
            typeof value === "function"
              ? (value as (previous: ConfigState[K]) => ConfigState[K])(previous[key])
              : value,
        })),
    [update],
  );
  const setters = useMemo(
    () => ({
      setLinkCount: setter("linkCount"),
      setReminderCount: setter("reminderCount"),
      setFlagCount: setter("flagCount"),
      setLockedDocs: setter("lockedDocs") as (value: SetValue<Record<string, LockEntry>>) => void,
      setFlaggedDocs: setter("flaggedDocs"),
    }),
    [setter],
  );

  const value = useMemo<ConfigContextValue>(
    () => ({
      ...state,
      menuState: menuState(state.menuDoc, state.lookupDoc),
      currentViewStyle: currentViewStyle(state.lookupDoc, state.quorvelViewTypes),
      initConfig,
      setLookup,
      paging,
      navigateToPage,
      setCurrentPageInput,
      applyFilter,
      clearFilter,
      switchViewStyle,
      socketUpdateTableRow,
      refreshLookup,
      postFetch,
      ...setters,
    }),
    [
      state,
      initConfig,
      setLookup,
      paging,
      navigateToPage,
      setCurrentPageInput,
      applyFilter,
      clearFilter,
      switchViewStyle,
      socketUpdateTableRow,
      refreshLookup,
      postFetch,
      setters,
    ],
  );
  return <ConfigContext.Provider value={value}>{children}</ConfigContext.Provider>;
}
