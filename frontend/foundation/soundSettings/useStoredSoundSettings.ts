import { useCallback, useMemo, useState } from "react";
import { readStored, writeStored } from "../storage";
import { readSoundSetting, SOUND_KEY, soundForLevel, soundLevel } from "./soundLevels";

export interface SoundSettings {
  enabled: boolean;
  volume: number;
  level: number;
  setEnabled: (enabled: boolean) => void;
  setVolume: (volume: number) => void;
  setLevel: (level: number) => void;
}

/** The sound settings of the top level: read from storage once, stored on each level change. */
export function useStoredSoundSettings(): SoundSettings {
  const [values, setValues] = useState(() => readSoundSetting(readStored(SOUND_KEY)));

  const setLevel = useCallback((level: number) => {
    setValues((current) => {
      const next = soundForLevel(level, current);
      writeStored(SOUND_KEY, next.stored);
      return next.values;
    });
  }, []);
  const setEnabled = useCallback((enabled: boolean) => setLevel(enabled ? 4 : 1), [setLevel]);
  // For this run only: nothing is stored.
  const setVolume = useCallback((volume: number) => setValues((current) => ({ ...current, volume })), []);

  return useMemo(
    () => ({ ...values, level: soundLevel(values), setEnabled, setVolume, setLevel }),
    [values, setEnabled, setVolume, setLevel],
  );
}
