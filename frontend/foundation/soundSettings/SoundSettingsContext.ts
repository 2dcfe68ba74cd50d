import { createContext, useContext } from "react";
import type { SoundSettings } from "./useStoredSoundSettings";

export const SoundSettingsContext = createContext<SoundSettings | null>(null);

/** The sound settings, or null where none are provided (the settings screen then hides its row). */
export function useSoundSettings(): SoundSettings | null {
  return useContext(SoundSettingsContext);
}
