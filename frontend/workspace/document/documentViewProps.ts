import type { Rec } from "../records";

/** What the resolver gives the view that lays a record out. */
export interface DocumentViewProps {
  entity: string;
  documentId: string;
  data: Rec;
  /** The box configuration's `workspaceSchema`; none lays the record out as JSON text. */
  schema: Rec | undefined;
  readOnly: boolean;
  /** Change marks of a snapshot (key path to `added`, `removed` or `changed`); empty otherwise. */
  diff: Rec;
  /** Per list key change marks of a snapshot; empty otherwise. */
  arraySummaries: Rec;
  /** Sets a top-level key of the record. */
  updateField: (key: string, value: unknown) => void;
  /** Replaces the record with what `update` makes of the newest one (calculations, tabs). */
  setData: (update: (record: Rec) => Rec) => void;
}
