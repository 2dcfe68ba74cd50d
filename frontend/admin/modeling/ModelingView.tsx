import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { RIGHT_WIDTH_KEY } from "../../workspace/frame/columnWidths";
import { EXECUTE_FUNCTION_EVENT, type ExecuteFunctionDetail } from "../../workspace/live/liveEvents";
import { useAdminConfig } from "../AdminConfigProvider";
import { type IntakeRecord, type IntakeRow, storedRow } from "../intake/intakeRows";
import { useIntakeQueue } from "../intake/useIntakeQueue";
import { ResizableSide } from "../ui/ResizableSide";
import { FieldCards } from "./FieldCards";
import { LoomDetailPane } from "./LoomDetailPane";
import { DETAIL_KINDS, INTAKE_ID, isContainer, isIntakeFile } from "./loomRules";
import { type OpenKind, TreeList, type TreeListHandle } from "./TreeList";
import { useFileDropZone } from "./useFileDropZone";
import "./modeling.css";

const intakeEntry = (row: IntakeRow): Rec => ({
  _id: row.id,
  loom_title: row.name,
  loom_code: row.type,
  status: row.status,
  progress: row.progress,
  sizeBytes: row.sizeBytes,
  error: row.error,
});

const intakePseudoItem: Rec = { _id: INTAKE_ID, loom_title: "Intake", loom_code: "" };

/**
 * The Modeling page: the loom tree with its Intake level on the left, the fields of the
 * selected table in the centre, the brief of the selection on the right. The whole view
 * takes dropped files into intake.
 */
export function ModelingView() {
  const { postFetch } = useAdminConfig();
  const intake = useIntakeQueue();
  const { fetchFiles, uploadInputFiles } = intake;
  const tree = useRef<TreeListHandle>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const [zone, setZone] = useState<Rec | null>(null);
  const [table, setTable] = useState<(Rec & { fields: Rec[] }) | null>(null);
  const [field, setField] = useState<Rec | null>(null);

  useEffect(() => {
    void fetchFiles();
    // A change on the server (an analysis finished) shows in the intake list too.
    const refresh = (event: Event) => {
      if ((event as CustomEvent<ExecuteFunctionDetail>).detail?.functionName === "initZones")
        void fetchFiles();
    };
    window.addEventListener(EXECUTE_FUNCTION_EVENT, refresh);
    return () => window.removeEventListener(EXECUTE_FUNCTION_EVENT, refresh);
  }, [fetchFiles]);

  const fetchItems = useCallback(
    async (parentId: string | null): Promise<Rec[]> => {
      if (parentId === INTAKE_ID) {
        const answer = await postFetch<{ files?: IntakeRecord[] }>("api/intakeFetch", {});
        return (answer.files ?? []).map((record) => intakeEntry(storedRow(record, "Ready")));
      }
      const answer = await postFetch<{ items?: Rec[] }>("api/loomChildrenFetch", { parentId });
      const items = (answer.items ?? []).filter((item) => item.loom_kind !== "Unclassified");
      return parentId === null ? [...items, intakePseudoItem] : items;
    },
    [postFetch],
  );

  const injectItems = useMemo(
    () => ({ forId: INTAKE_ID, items: intake.rows.map(intakeEntry) }),
    [intake.rows],
  );

  const open = useCallback(
    async (_kind: OpenKind, id: string, item: Rec) => {
      if (isIntakeFile(item)) return;
      if (isContainer(item)) {
        setZone(null);
        setField(null);
        setTable({ ...item, fields: [] });
        try {
          const answer = await postFetch<{ items?: Rec[] }>("api/loomChildrenFetch", { parentId: id });
          setTable((current) =>
            current?._id === item._id ? { ...current, fields: answer.items ?? [] } : current,
          );
        } catch (error) {
          console.error("ModelingView table fields error:", error);
        }
        return;
      }
      if (!DETAIL_KINDS.has(String(item.loom_kind ?? ""))) return;
      setTable(null);
      setField(null);
      setZone(item);
      try {
        const answer = await postFetch<{ item?: Rec | null }>("api/loomFetchOne", { id });
        const full = answer.item;
        if (full) setZone((current) => (current?._id === item._id ? full : current));
      } catch (error) {
        console.error("ModelingView brief error:", error);
      }
    },
    [postFetch],
  );

  const takeFiles = useCallback(
    (files: File[]) => {
      tree.current?.navigateTo(INTAKE_ID, "Intake");
      void uploadInputFiles(files);
    },
    [uploadInputFiles],
  );
  const drop = useFileDropZone(takeFiles);

  return (
    <div className="os-modeling" {...drop.handlers}>
      <div className="os-modeling__tree">
        <TreeList
          ref={tree}
          fetchItems={fetchItems}
          injectItems={injectItems}
          onOpen={(kind, id, item) => void open(kind, id, item)}
          onNew={() => chooser.current?.click()}
          activeCenterDocId={table ? String(table._id) : null}
        />
        <input
          ref={chooser}
          type="file"
          multiple
          hidden
          aria-label="Files to import"
          onChange={(event) => {
            const files = Array.from(event.target.files ?? []);
            // Reset, so the same file can be chosen again.
            event.target.value = "";
            if (files.length > 0) takeFiles(files);
          }}
        />
      </div>
      <div className="os-modeling__centre">
        <FieldCards
          table={table}
          fields={table?.fields ?? []}
          selectedId={field ? String(field._id) : null}
          onSelect={setField}
        />
      </div>
      <ResizableSide storageKey={RIGHT_WIDTH_KEY} className="os-modeling__detail" label="Brief">
        <LoomDetailPane zone={zone} table={table} field={field} />
      </ResizableSide>
      {drop.hovering && <div className="os-modeling__drop">Drop file to import</div>}
    </div>
  );
}
