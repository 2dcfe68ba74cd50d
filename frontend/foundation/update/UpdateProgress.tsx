import { progressBarText } from "./progress";
import "./updateProgress.css";

export interface UpdateProgressProps {
  active: boolean;
  title: string;
  fileName?: string;
  percent: number;
  error?: string | null;
}

/** The progress window of an installation: a text progress bar, or the failure. */
export function UpdateProgress({ active, title, fileName, percent, error }: UpdateProgressProps) {
  if (!active) return null;
  return (
    <div className="os-update-progress" role="dialog" aria-label={title}>
      <div className="os-update-progress__card">
        <div className="os-update-progress__title">{title}</div>
        {fileName && <div className="os-update-progress__file">{fileName}</div>}
        <div className={`os-update-progress__line${error ? " os-update-progress__line--error" : ""}`}>
          {error ? `✗  ${error}` : progressBarText(percent)}
        </div>
      </div>
    </div>
  );
}
