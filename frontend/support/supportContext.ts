import { createContext } from "react";
import type { DerivedSupport, SupportState } from "./supportState";

export interface SupportContextValue extends SupportState, DerivedSupport {
  requestSupport: () => void;
  stopSharing: () => void;
}

export const SupportContext = createContext<SupportContextValue | null>(null);
