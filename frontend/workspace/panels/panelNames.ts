/** The side panels of a document box, by the key the footer opens them with. */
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

export function isPanelName(key: string): key is PanelName {
  return Object.hasOwn(PANEL_TITLES, key);
}

/** Notes and tasks open at the box's right edge, the other panels at its left. */
export function panelSide(panel: PanelName): "left" | "right" {
  return panel === "notes" || panel === "reminder" ? "right" : "left";
}

/** Asking for the open panel closes it; asking for another replaces it. */
export function nextPanel(open: PanelName | null, asked: PanelName): PanelName | null {
  return open === asked ? null : asked;
}
