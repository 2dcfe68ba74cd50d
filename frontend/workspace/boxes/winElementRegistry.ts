/** Marks the box that would take what is being dragged (files from the desktop, or rows and files of other boxes). */
export const DROP_TARGET_ATTRIBUTE = "data-drop-target";

/** What a box registers: its element, the document it shows and its file-drop handler. */
export interface WinElementEntry {
  nodeRef: HTMLElement | null;
  docId?: string;
  entity?: string;
  onFileDrop?: (files: File[]) => void;
}

export interface WinHit {
  winId: string;
  winEl: HTMLElement;
  docId?: string;
  entity?: string;
  onFileDrop?: (files: File[]) => void;
}

const entries = new Map<string, WinElementEntry>();

function entryOf(id: string): WinElementEntry {
  let entry = entries.get(id);
  if (!entry) {
    entry = { nodeRef: null };
    entries.set(id, entry);
  }
  return entry;
}

function stackingOrder(element: HTMLElement): number {
  const value = Number.parseInt(getComputedStyle(element).zIndex, 10);
  return Number.isNaN(value) ? 0 : value;
}

/**
 * Box id (docked boxes: "dock-left", "dock-right") to its screen element; one
 * process-wide instance. The hit test finds the topmost box under a point.
 */
export const winElementRegistry = {
  register(id: string, element: HTMLElement): void {
    entryOf(id).nodeRef = element;
  },
  unregister(id: string): void {
    entries.delete(id);
  },
  setDocument(id: string, docId: string, entity: string): void {
    Object.assign(entryOf(id), { docId, entity });
  },
  clearDocument(id: string): void {
    const entry = entries.get(id);
    if (entry) Object.assign(entry, { docId: undefined, entity: undefined });
  },
  setFileDropHandler(id: string, handler: ((files: File[]) => void) | undefined): void {
    entryOf(id).onFileDrop = handler;
  },
  /** Among the boxes whose rectangle holds the point (edges included), the one with the highest stacking order. */
  hitTest(x: number, y: number): WinHit | null {
    let best: { hit: WinHit; order: number } | null = null;
    for (const [winId, entry] of entries) {
      const element = entry.nodeRef;
      if (!element) continue;
      const rect = element.getBoundingClientRect();
      if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) continue;
      const order = stackingOrder(element);
      if (best && best.order >= order) continue;
      best = {
        order,
        hit: {
          winId,
          winEl: element,
          docId: entry.docId,
          entity: entry.entity,
          onFileDrop: entry.onFileDrop,
        },
      };
    }
    return best?.hit ?? null;
  },
};
