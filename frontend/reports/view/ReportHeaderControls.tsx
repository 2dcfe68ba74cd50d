import type { ExportProgress } from "../export/exportReportPages";
import type { SaveButtonState } from "./reportDocument";

export interface ReportHeaderControlsProps {
  /** Null while no export runs. */
  exportProgress: ExportProgress | null;
  canExport: boolean;
  onExport: () => void;
  /** Null when the report's document cannot be saved. */
  saveState: SaveButtonState | null;
  onSave: () => void;
}

function progressText({ stage, done, total }: ExportProgress): string {
  if (total === 0) return "";
  return stage === "pictures" ? ` page ${done}/${total}` : ` PDF ${done}/${total}`;
}

/** The report's controls in its box header: Export, and the save state of its document. */
export function ReportHeaderControls({
  exportProgress,
  canExport,
  onExport,
  saveState,
  onSave,
}: ReportHeaderControlsProps) {
  const exporting = exportProgress !== null;
  return (
    <span className="rp-controls">
      <button
        type="button"
        className={`rp-controls__export${exporting ? " rp-controls__export--busy" : ""}`}
        data-box-action=""
        disabled={exporting || !canExport}
        onClick={onExport}
      >
        {exporting ? "Exporting…" : "Export"}
        {exporting && <span className="rp-controls__progress">{progressText(exportProgress)}</span>}
      </button>
      {saveState && (
        <button
          type="button"
          className={`rp-controls__save rp-controls__save--${saveState}`}
          data-box-action=""
          disabled={saveState === "saving"}
          onClick={onSave}
        >
          {saveState}
        </button>
      )}
    </span>
  );
}
