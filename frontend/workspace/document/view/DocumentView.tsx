import { useCallback, useMemo, useRef } from "react";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { useElementWidth } from "../../../foundation/ui/useElementWidth";
import type { DraggedItem, StartDrag } from "../../drag/useDocumentViewDrag";
import type { ChangeMarks } from "./changeMarks";
import { DocumentViewContext, type DocumentViewScope } from "./documentViewContext";
import { SectionSlot } from "./SectionSlot";
import { columnCount, shownSections } from "./sectionLayout";
import { useCalculations } from "./useCalculations";
import "./documentView.css";

export interface DocumentViewProps {
  entity: string;
  documentId: string;
  /** The record; none while loading or when loading failed. */
  data: Rec | undefined;
  /** The record's `workspaceSchema` from its box configuration; none shows the record as JSON text. */
  schema: Rec | undefined;
  loading?: boolean;
  readOnly: boolean;
  /** Change marks by key path, and list marks by list key (snapshot boxes). */
  diff?: ChangeMarks;
  arraySummaries?: Rec;
  /** Reports an edit of a top-level key of the record. */
  updateField: (key: string, value: unknown) => void;
  onStartDrag?: StartDrag;
  /** What a running drag took from this document: its card shows it is being dragged. */
  dragged?: DraggedItem | null;
}

/** A record laid out by its workspace schema: sections in 4 columns (2 in a narrow box), tabs, cards, lists. */
export function DocumentView(props: DocumentViewProps) {
  const { data, schema, loading = false, readOnly, updateField } = props;
  const body = useRef<HTMLDivElement>(null);
  const width = useElementWidth(body, Boolean(data && schema));
  const latest = useRef(data);
  latest.current = data;

  const applyCalculatedFields = useCallback(
    (fields: Rec) => {
      for (const [key, value] of Object.entries(fields)) updateField(key, value);
    },
    [updateField],
  );
  useCalculations(schema?.calculations, data, !readOnly, applyCalculatedFields);

  const scope = useMemo<DocumentViewScope | null>(
    () =>
      data
        ? {
            entity: props.entity,
            documentId: props.documentId,
            record: data,
            latestRecord: () => latest.current ?? data,
            updateField,
            readOnly,
            diff: props.diff,
            arraySummaries: props.arraySummaries,
            onStartDrag: props.onStartDrag,
            dragged: props.dragged,
          }
        : null,
    [
      data,
      props.entity,
      props.documentId,
      updateField,
      readOnly,
      props.diff,
      props.arraySummaries,
      props.onStartDrag,
      props.dragged,
    ],
  );

  if (loading) return <p className="dv-status">Loading…</p>;
  if (!data || !scope) return <p className="dv-status">Failed to load document.</p>;
  if (!schema) return <pre className="dv-json">{JSON.stringify(data, null, 2)}</pre>;

  const columns = columnCount(width);
  const { sections } = shownSections(schema, data, readOnly);
  return (
    <DocumentViewContext.Provider value={scope}>
      <div ref={body} className={`dv-body dv-body--cols-${columns}`} data-columns={columns}>
        {sections.map((section, index) => (
          <SectionSlot key={sectionKey(section, index)} section={section} columns={columns} />
        ))}
      </div>
    </DocumentViewContext.Provider>
  );
}

function sectionKey(section: Rec, index: number): string {
  const key = section.section_key ?? section.section_list_key;
  return `${index}:${typeof key === "string" ? key : ""}`;
}

/** The workspace schema of a box configuration, when it has one. */
export function workspaceSchemaOf(boxConfig: Rec | undefined): Rec | undefined {
  return isRecord(boxConfig?.workspaceSchema) ? boxConfig.workspaceSchema : undefined;
}
