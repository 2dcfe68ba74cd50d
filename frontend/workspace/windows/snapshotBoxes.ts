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

/** The payload of a snapshot box; `live` is the live view (changes since the last save) of a document. */
export function snapshotPayload(
  answer: SnapshotAnswer,
  source: { snapshotId: string } | { liveDocumentId: string; entity: string },
): Rec {
  const live = "liveDocumentId" in source;
  return {
    data: answer.data ?? {},
    diff: answer.diff ?? {},
    array_summaries: answer.array_summaries ?? {},
    box_config: answer.box_config ?? null,
    entity: live ? source.entity : (answer.entity ?? null),
    snapshotId: live ? `live-${source.liveDocumentId}` : source.snapshotId,
    snapshotDate: live ? null : (answer.created_date ?? null),
    createdBy: live ? null : (answer.created_by ?? null),
    olderSnapshotId: answer.older_id ?? null,
    newerSnapshotId: live ? null : (answer.newer_id ?? null),
  };
}

export function snapshotTitle(prefix: "SNAP" | "NOW", answer: SnapshotAnswer): string {
  return `${prefix} :: ${firstText(answer.data?.document_title) ?? ""}`;
}
