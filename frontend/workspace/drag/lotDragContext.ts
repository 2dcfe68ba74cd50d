import { createContext } from "react";
import type { DragDescription } from "./dragDescription";

export interface LotDragValue {
  /** Starts a drag; ignored while another drag runs. */
  startDrag: (description: DragDescription) => void;
  isDragging: boolean;
}

export const LotDragContext = createContext<LotDragValue | null>(null);
