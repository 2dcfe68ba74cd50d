import type { Rec } from "../../foundation/jsonRecord";
import { FilesPanel } from "./FilesPanel";
import { FlagsPanel } from "./FlagsPanel";
import { GraphDrawer } from "./GraphDrawer";
import { NotesPanel } from "./NotesPanel";
import { PANEL_TITLES, type PanelName, panelSide } from "./panelNames";
import { SharePanel } from "./SharePanel";
import { SnapshotsPanel } from "./SnapshotsPanel";
import { TasksPanel } from "./TasksPanel";
import "./panels.css";

/** What the panels read: the record, its graph and title as the content reports them, the frame's file list. */
export interface PanelInputs {
  documentId: string | null;
  entity: string | null;
  /** The record's title for a share (its `document_title`, else "TBD"). */
  documentTitle: string;
  graph: unknown[];
  fileDocs: Rec[];
  onPickedPaths: (paths: string[]) => void;
  onPostedNote: (note: Rec) => void;
}

function PanelBody({ panel, inputs }: { panel: PanelName; inputs: PanelInputs }) {
  const { documentId, entity } = inputs;
  switch (panel) {
    case "files":
      return <FilesPanel fileDocs={inputs.fileDocs} onPickedPaths={inputs.onPickedPaths} />;
    case "notes":
      return <NotesPanel documentId={documentId} entity={entity} onPosted={inputs.onPostedNote} />;
    case "reminder":
      return <TasksPanel documentId={documentId} entity={entity} />;
    case "snapshots":
      return <SnapshotsPanel documentId={documentId} entity={entity} />;
    case "links":
      return <SharePanel documentId={documentId} entity={entity} title={inputs.documentTitle} />;
    case "flags":
      return <FlagsPanel documentId={documentId} entity={entity} />;
    case "graph":
      return <GraphDrawer graph={inputs.graph} />;
  }
}

/**
 * The one side panel a box hosts, built when opened and discarded when closed; pressing
 * its header closes it.
 */
export function SidePanel({
  panel,
  onClose,
  inputs,
}: {
  panel: PanelName;
  onClose: () => void;
  inputs: PanelInputs;
}) {
  return (
    <aside className={`os-box__panel os-box__panel--${panelSide(panel)}`} aria-label={PANEL_TITLES[panel]}>
      <button type="button" className="os-box__panel-header" onClick={onClose}>
        {PANEL_TITLES[panel]}
      </button>
      <div className="os-box__panel-body">
        <PanelBody panel={panel} inputs={inputs} />
      </div>
    </aside>
  );
}
