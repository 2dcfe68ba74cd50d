import { createContext } from "react";
import type { PointerStore } from "./supportPointers";
import type { DerivedSupport, SupportState } from "./supportState";

export interface SupportContextValue extends SupportState, DerivedSupport {
  requestSupport: () => void;
  stopSharing: () => void;
}

export const SupportContext = createContext<SupportContextValue | null>(null);

/** The pointers' own store: a move redraws only what reads it (the overlays). */
export const SupportPointersContext = createContext<PointerStore | null>(null);
