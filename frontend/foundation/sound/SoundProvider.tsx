import { createContext, type ReactNode, useMemo } from "react";
import type { SoundSettings } from "./playPatch";

export interface SoundState extends SoundSettings {
  setEnabled: (enabled: boolean) => void;
  setVolume: (volume: number) => void;
}

function ignore(): void {}

// Without a provider sounds play at full volume and cannot be changed.
export const SoundContext = createContext<SoundState>({
  enabled: true,
  volume: 1,
  setEnabled: ignore,
  setVolume: ignore,
});

export interface SoundProviderProps {
  enabled?: boolean;
  volume?: number;
  setEnabled?: (enabled: boolean) => void;
  setVolume?: (volume: number) => void;
  children: ReactNode;
}

/** Makes the sound state, owned by the caller, available to `useSound` below it. */
export function SoundProvider({
  enabled = true,
  volume = 1,
  setEnabled = ignore,
  setVolume = ignore,
  children,
}: SoundProviderProps) {
  const value = useMemo(
    () => ({ enabled, volume, setEnabled, setVolume }),
    [enabled, volume, setEnabled, setVolume],
  );
  return <SoundContext.Provider value={value}>{children}</SoundContext.Provider>;
}
