import { firstText, type Rec } from "../../foundation/jsonRecord";

/** The answer of `api/snapshotFetch`. */
export interface SnapshotAnswer {
  data?: Rec;
  diff?: Rec;
  array_summaries?: Rec;
  box_config?: Rec;
  entity?: string;
  created_date?: string | null;
  created_by?: Rec | null;
  older_id?: string | null;
  newer_id?: string | null;
}

/** What a snapshot box shows of an answer, wherever it came from. */
function shownVersion(answer: SnapshotAnswer): Rec {
  return {
    data: answer.data ?? {},
    diff: answer.diff ?? {},
    array_summaries: answer.array_summaries ?? {},
    box_config: answer.box_config ?? null,
  };
}

const idText = (id: unknown) => (id === null || id === undefined ? null : String(id));

/** The payload of a snapshot box; `live` is the live view (changes since the last save) of a document. */
export function snapshotPayload(
  answer: SnapshotAnswer,
  source: { snapshotId: string } | { liveDocumentId: string; entity: string },
): Rec {
  const live = "liveDocumentId" in source;
  return {
    ...shownVersion(answer),
    entity: live ? source.entity : (answer.entity ?? null),
    snapshotId: live ? `live-${source.liveDocumentId}` : source.snapshotId,
    snapshotDate: live ? null : (answer.created_date ?? null),
    createdBy: live ? null : (answer.created_by ?? null),
    olderSnapshotId: idText(answer.older_id),
    newerSnapshotId: live ? null : idText(answer.newer_id),
  };
}

export function snapshotTitle(prefix: "SNAP" | "NOW", answer: SnapshotAnswer): string {
  return `${prefix} :: ${firstText(answer.data?.document_title) ?? ""}`;
}

/** A snapshot box shows the live view when opened as it ("live-…") or stepped to it (no id). */
export function isLiveSnapshot(payload: Rec): boolean {
  const id = payload.snapshotId;
  return id === null || id === undefined || String(id).startsWith("live-");
}

/** Where a step leads: a stored snapshot, or the record as it is now. */
export type SnapshotStep = { snapshotId: string } | "live";

/** The older step is the older snapshot; the newer one the newer snapshot, else (from a stored one) the live view. */
export function snapshotSteps(payload: Rec): { older: SnapshotStep | null; newer: SnapshotStep | null } {
  const older = idText(payload.olderSnapshotId);
  const newer = idText(payload.newerSnapshotId);
  return {
    older: older ? { snapshotId: older } : null,
    newer: newer ? { snapshotId: newer } : isLiveSnapshot(payload) ? null : "live",
  };
}

/** The request of a step: the snapshot by id, or the live record by the shown record's id and entity. */
export function snapshotStepRequest(payload: Rec, step: SnapshotStep): Rec {
  if (step !== "live") return { snapshot_id: step.snapshotId };
  const data = payload.data as Rec | undefined;
  return { document_id: String(data?._id ?? ""), entity: payload.entity };
}

/** A snapshot box after a step: its title and its new payload. */
export function steppedSnapshot(answer: SnapshotAnswer, step: SnapshotStep): { title: string; payload: Rec } {
  return {
    title: snapshotTitle("SNAP", answer),
    payload: {
      ...shownVersion(answer),
      entity: answer.entity ?? null,
      snapshotId: step === "live" ? null : step.snapshotId,
      snapshotDate: answer.created_date ?? null,
      createdBy: answer.created_by ?? null,
      olderSnapshotId: idText(answer.older_id),
      newerSnapshotId: idText(answer.newer_id),
    },
  };
}
