// Sound levels: 1 is off; 2, 3 and 4 play at the volumes 0.33, 0.66 and 1.

export const SOUND_KEY = "sound";

export interface SoundValues {
  enabled: boolean;
  volume: number;
}

export function levelVolume(level: number): number {
  if (level === 2) return 0.33;
  if (level === 3) return 0.66;
  return 1;
}

/** The level shown for a sound state. */
export function soundLevel({ enabled, volume }: SoundValues): number {
  if (!enabled) return 1;
  if (volume >= 0.85) return 4;
  if (volume >= 0.5) return 3;
  return 2;
}

/** The stored `sound` text; "on" is an older form of "4", anything unknown is full volume. */
export function readSoundSetting(stored: string | null): SoundValues {
  switch (stored) {
    case "off":
    case "1":
      return { enabled: false, volume: 0.33 };
    case "2":
      return { enabled: true, volume: 0.33 };
    case "3":
      return { enabled: true, volume: 0.66 };
    default:
      return { enabled: true, volume: 1 };
  }
}

/** What setting level n stores and plays. */
export function soundForLevel(level: number, current: SoundValues): { values: SoundValues; stored: string } {
  if (level <= 1) return { values: { ...current, enabled: false }, stored: "off" };
  return { values: { enabled: true, volume: levelVolume(level) }, stored: String(level) };
}
