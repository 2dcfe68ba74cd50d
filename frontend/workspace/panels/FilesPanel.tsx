import { invoke } from "../../foundation/bridge";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { useToast } from "../../foundation/toast/useToast";
import { fileDrag } from "../drag/dragDescription";
import { useDragSource } from "../drag/useDragSource";
import { ageInDays } from "../fields/displayFormats";
import { useOpenBox } from "../windows/useWorkSpace";
// The status tags are the shared table's tags.
import "../table/sortableTable.css";

/** The colour of a file's status tag; other statuses are uncoloured. */
export function fileStatusTone(status: unknown): "blue" | "orange" | "green" | "red" | null {
  switch (status) {
    case "Processing":
      return "blue";
    case "Extracting":
      return "orange";
    case "Processed":
      return "green";
    case "Failed":
      return "red";
    default:
      return null;
  }
}

/**
 * The files of a record, from the frame's file list, and adding files picked with the
 * native file dialog. Each file can be dragged to another record; a processed file's name
 * opens its own record.
 */
export function FilesPanel({
  fileDocs,
  onPickedPaths,
}: {
  fileDocs: Rec[];
  onPickedPaths: (paths: string[]) => void;
}) {
  const { showToast } = useToast();
  const dragSource = useDragSource();
  const openBox = useOpenBox();
  const pick = async () => {
    try {
      const paths = await invoke<string[] | null>("pick_files");
      if (paths && paths.length > 0) onPickedPaths(paths);
    } catch (error) {
      showToast(String(error));
    }
  };
  return (
    <div className="os-files">
      <button type="button" className="os-btn os-panel__wide" data-box-action="" onClick={() => void pick()}>
        ADD FILE
      </button>
      {fileDocs.length === 0 ? (
        <p className="os-panel__empty">Drag files onto this window to upload</p>
      ) : (
        <ul className="os-files__list">
          {fileDocs.map((file) => {
            const name = firstText(file.file_name) ?? "file";
            const status = file.file_upload_status;
            const tone = fileStatusTone(status);
            const creator = isRecord(file.created_by) ? firstText(file.created_by.user_full_name) : undefined;
            return (
              <li key={String(file._id)} className="os-files__card">
                <div className="os-files__line">
                  <button
                    type="button"
                    className="os-drag-handle os-files__handle"
                    aria-label={`Drag ${name} to another record`}
                    {...dragSource(() => fileDrag(file))}
                  >
                    ⠿
                  </button>
                  <button
                    type="button"
                    className="os-files__name"
                    onClick={() => {
                      if (status === "Processed") openBox("file", String(file._id));
                    }}
                  >
                    {name}
                  </button>
                  <span className={`os-tag${tone ? ` os-tag--${tone}` : ""}`}>{String(status ?? "")}</span>
                </div>
                <div className="os-files__line os-files__meta">
                  <span>{ageInDays(file.created_date)}</span>
                  <span>{creator ?? "—"}</span>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
