import { invoke } from "../../foundation/bridge";
import { firstText, type Rec } from "../../foundation/jsonRecord";
import { useToast } from "../../foundation/toast/useToast";
import { fileDrag } from "../drag/dragDescription";
import { useDragSource } from "../drag/useDragSource";

/** The files of a record, and adding files picked with the native file dialog. */
export function FilesPanel({
  fileDocs,
  onPickedPaths,
}: {
  fileDocs: Rec[];
  onPickedPaths: (paths: string[]) => void;
}) {
  const { showToast } = useToast();
  const dragSource = useDragSource();
  const pick = async () => {
    try {
      const paths = await invoke<string[]>("pick_files");
      if (paths.length > 0) onPickedPaths(paths);
    } catch (error) {
      showToast(String(error));
    }
  };
  return (
    <div className="os-files">
      <button type="button" className="os-btn os-files__add" data-box-action="" onClick={() => void pick()}>
        ADD FILE
      </button>
      {fileDocs.length === 0 ? (
        <p className="os-files__empty">Drag files onto this window to upload</p>
      ) : (
        <ul className="os-files__list">
          {fileDocs.map((file) => (
            <li key={String(file._id)} className="os-files__item">
              <button
                type="button"
                className="os-drag-handle os-files__handle"
                aria-label={`Drag ${firstText(file.file_name) ?? "file"} to another record`}
                {...dragSource(() => fileDrag(file))}
              >
                ⠿
              </button>
              <span className="os-files__name">{firstText(file.file_name) ?? "file"}</span>
              <span className="os-files__status">{String(file.file_upload_status ?? "")}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
