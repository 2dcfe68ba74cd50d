import { useState } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import { shortDate, timeOfDay } from "../fields/displayFormats";
import { useWorkSpaceActions } from "../windows/useWorkSpace";
import { PanelPager } from "./PanelPager";
import { usePagedList } from "./usePagedList";
import { usePanelOpen } from "./usePanelOpen";

interface SnapshotsAnswer {
  snapshot_docs?: Rec[];
  snapshot_page?: number;
  snapshot_pages?: number;
}

const LIVE_ROW = "live";

/**
 * The record's stored versions, newest first and paged, under a "Since Last Save" row for
 * the record as it is now; a row opens its version in a read-only snapshot box, one at a time.
 */
export function SnapshotsPanel({ documentId, entity }: { documentId: string | null; entity: string | null }) {
  const { postFetch } = useConfig();
  const { openSnapshotWindow, openLiveSnapshotWindow } = useWorkSpaceActions();
  const list = usePagedList(
    documentId
      ? (page) =>
          postFetch<SnapshotsAnswer>("api/snapshotsFetch", { document_id: documentId, page }).then(
            (answer) => ({
              docs: answer.snapshot_docs,
              page: answer.snapshot_page,
              pages: answer.snapshot_pages,
            }),
          )
      : null,
  );
  const [opening, setOpening] = useState<string | null>(null);
  const open = usePanelOpen();

  const openRow = async (row: string, run: () => Promise<void>) => {
    if (opening !== null) return;
    setOpening(row);
    try {
      await run();
    } finally {
      if (open.current) setOpening(null);
    }
  };
  const rowClass = (row: string) =>
    `os-snapshots__row${opening === row ? " os-snapshots__row--opening" : ""}`;

  if (list.loading) return <p className="os-panel__empty">Loading…</p>;
  if (list.docs.length === 0) return <p className="os-panel__empty">No snapshots yet</p>;
  return (
    <div className="os-snapshots">
      <table className="os-panel__table">
        <tbody>
          <tr
            className={`${rowClass(LIVE_ROW)} os-snapshots__live`}
            onClick={() =>
              documentId && entity && void openRow(LIVE_ROW, () => openLiveSnapshotWindow(documentId, entity))
            }
          >
            <td colSpan={2}>Since Last Save</td>
          </tr>
          {list.docs.map((snapshot) => {
            const id = String(snapshot._id);
            const creator = isRecord(snapshot.created_by)
              ? firstText(snapshot.created_by.user_full_name)
              : undefined;
            return (
              <tr
                key={id}
                className={rowClass(id)}
                onClick={() => void openRow(id, () => openSnapshotWindow(id))}
              >
                <td style={{ width: 140 }}>
                  {shortDate(snapshot.created_date)} - {timeOfDay(snapshot.created_date)}
                </td>
                <td>{creator ?? "System"}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <PanelPager page={list.page} pages={list.pages} onPage={list.load} />
    </div>
  );
}
