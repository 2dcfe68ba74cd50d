import { createContext } from "react";
import type { DragDescription } from "./dragDescription";

export interface LotDragValue {
  /** Starts a drag; ignored while another drag runs. */
  startDrag: (description: DragDescription) => void;
  isDragging: boolean;
  /** What the running drag carries; none between drags. */
  dragged: DragDescription | null;
}

export const LotDragContext = createContext<LotDragValue | null>(null);
