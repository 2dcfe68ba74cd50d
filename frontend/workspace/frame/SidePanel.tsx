import type { Rec } from "../../foundation/jsonRecord";
import { FilesPanel } from "../files/FilesPanel";

export type PanelName = "files" | "reminder" | "flags" | "links" | "graph" | "snapshots" | "notes";

export const PANEL_TITLES: Record<PanelName, string> = {
  files: "Files",
  reminder: "Tasks",
  flags: "Flags",
  links: "Share",
  graph: "Graph",
  snapshots: "Snapshots",
  notes: "Notes",
};

/** Notes and tasks open at the box's right edge, the other panels at its left. */
export function panelSide(panel: PanelName): "left" | "right" {
  return panel === "notes" || panel === "reminder" ? "right" : "left";
}

export interface SidePanelProps {
  panel: PanelName;
  onClose: () => void;
  fileDocs: Rec[];
  onPickedPaths: (paths: string[]) => void;
}

/** The one side panel a box hosts; pressing its header closes it. */
export function SidePanel({ panel, onClose, fileDocs, onPickedPaths }: SidePanelProps) {
  return (
    <aside className={`os-box__panel os-box__panel--${panelSide(panel)}`} aria-label={PANEL_TITLES[panel]}>
      <button type="button" className="os-box__panel-header" data-box-action="" onClick={onClose}>
        {PANEL_TITLES[panel]}
      </button>
      <div className="os-box__panel-body">
        {panel === "files" && <FilesPanel fileDocs={fileDocs} onPickedPaths={onPickedPaths} />}
      </div>
    </aside>
  );
}
