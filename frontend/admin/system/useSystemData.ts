import { useCallback, useEffect, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useAdminConfig } from "../AdminConfigProvider";
import type { SystemCategory } from "./systemCategories";

interface Loaded<T> {
  data: T;
  loading: boolean;
}

const record = (value: unknown): Rec | null =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Rec) : null;
const rows = (value: unknown): Rec[] => (Array.isArray(value) ? (value as Rec[]) : []);
const total = (value: unknown) => (typeof value === "number" ? value : 0);

export interface PagedRows {
  rows: Rec[];
  total: number;
  page: number;
  showChart: boolean;
  chart: Rec | null;
}

// Module constants: a load's start value must stay the same object between renders.
const noPage: PagedRows = { rows: [], total: 0, page: 1, showChart: false, chart: null };
const noStaff: Rec[] = [];
const backupKeys = ["backup_docs", "backup_total", "show_backup_chart", "backup_chart"] as const;
const snapshotKeys = ["snapshot_docs", "snapshot_total", "show_activity_chart", "snapshot_chart"] as const;

/**
 * The six loads of the System page, each with its own loading flag. A load keeps what it
 * had until its answer comes (resources and summary start empty), and a failure keeps it:
 * the request function has already shown the error.
 */
function useLoad<T>(initial: T, clearOnStart: boolean) {
  const [state, setState] = useState<Loaded<T>>({ data: initial, loading: false });
  const alive = useRef(true);
  useEffect(
    () => () => {
      alive.current = false;
    },
    [],
  );
  const run = useCallback(
    async (request: () => Promise<T>) => {
      setState((current) => ({ data: clearOnStart ? initial : current.data, loading: true }));
      try {
        const data = await request();
        if (alive.current) setState({ data, loading: false });
      } catch {
        if (alive.current) setState((current) => ({ ...current, loading: false }));
      }
    },
    [clearOnStart, initial],
  );
  return [state, run] as const;
}

export function useSystemData(category: SystemCategory) {
  const { postFetch } = useAdminConfig();
  const [resources, loadResources] = useLoad<Rec | null>(null, true);
  const [summary, loadSummary] = useLoad<Rec | null>(null, true);
  const [backups, loadBackupsWith] = useLoad<PagedRows>(noPage, false);
  const [drive, loadDriveWith] = useLoad<Rec | null>(null, false);
  const [snapshots, loadSnapshotsWith] = useLoad<PagedRows>(noPage, false);
  const [staff, loadStaffWith] = useLoad<Rec[]>(noStaff, false);
  const [mountAction, setMountAction] = useState<"mounting" | "unmounting" | null>(null);

  // One page of a paged list: its rows, total, chart flag and chart under the answer's keys.
  const pageOf = useCallback(
    async (
      path: string,
      page: number,
      [docs, count, show, chart]: readonly [string, string, string, string],
    ) => {
      const answer = await postFetch<Rec>(path, { page });
      return {
        rows: rows(answer[docs]),
        total: total(answer[count]),
        page,
        showChart: answer[show] === true,
        chart: record(answer[chart]),
      };
    },
    [postFetch],
  );
  const loadBackups = useCallback(
    (page: number) => loadBackupsWith(() => pageOf("api/systemBackupsFetch", page, backupKeys)),
    [loadBackupsWith, pageOf],
  );
  const loadSnapshots = useCallback(
    (page: number) => loadSnapshotsWith(() => pageOf("api/systemSnapshotsFetch", page, snapshotKeys)),
    [loadSnapshotsWith, pageOf],
  );
  const loadDrive = useCallback(
    () => loadDriveWith(async () => record((await postFetch<Rec>("api/systemDriveFetch", {})).drive_data)),
    [loadDriveWith, postFetch],
  );

  useEffect(() => {
    if (category === "resources") {
      void loadResources(async () =>
        record((await postFetch<Rec>("api/systemResourcesFetch", {})).system_data),
      );
      void loadSummary(async () => record((await postFetch<Rec>("api/systemSummaryFetch", {})).system_data));
    } else if (category === "backups") {
      void loadBackups(1);
      void loadDrive();
    } else {
      void loadSnapshots(1);
      void loadStaffWith(async () => rows((await postFetch<Rec>("api/systemStaffFetch", {})).staff_activity));
    }
  }, [category, postFetch, loadResources, loadSummary, loadBackups, loadDrive, loadSnapshots, loadStaffWith]);

  const mount = useCallback(
    async (action: "mount" | "unmount") => {
      setMountAction(action === "mount" ? "mounting" : "unmounting");
      try {
        await postFetch("api/driveMountAction", { action });
        await loadDrive();
      } catch {
        // Shown by the request function; the button goes back to the drive's state.
      } finally {
        setMountAction(null);
      }
    },
    [postFetch, loadDrive],
  );

  return {
    resources,
    summary,
    backups,
    drive,
    snapshots,
    staff,
    loadBackups,
    loadSnapshots,
    mountAction,
    mount,
  };
}

export type SystemData = ReturnType<typeof useSystemData>;
