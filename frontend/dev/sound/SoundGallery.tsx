import { useCallback, useState } from "react";
import { type AppSoundName, appSounds } from "../../foundation/sound/appSounds";
import type { Patch } from "../../foundation/sound/patch";
import { SoundProvider } from "../../foundation/sound/SoundProvider";
import { useSound } from "../../foundation/sound/useSound";
import { showcasePatches } from "./showcasePatches";
import { Waveform } from "./Waveform";

const WHEN_PLAYED: Record<AppSoundName, string> = {
  open: "a box is opened",
  close: "a box is closed",
  minimise: "a box is minimised",
  restore: "a minimised floating box is shown again",
  move: "a box is docked, undocked, moved or swapped",
  warning: "closing is refused because of unsaved changes",
  save: "a record is saved",
};

/** The sound levels of the settings screen: 1 is off, 2–4 are on at these volumes. */
const LEVEL_VOLUMES = [0.33, 0.33, 0.66, 1] as const;

function SoundCard({
  name,
  note,
  patch,
  seconds,
}: {
  name: string;
  note: string;
  patch: Patch;
  seconds: number;
}) {
  const play = useSound(patch);
  return (
    <div className="gallery-card">
      <div className="gallery-controls">
        <button type="button" onClick={() => play()}>
          Play {name}
        </button>
        <span className="gallery-card__note">{note}</span>
      </div>
      <Waveform patch={patch} seconds={seconds} />
    </div>
  );
}

export function SoundGallery() {
  const [level, setLevel] = useState(4);
  const enabled = level > 1;
  const volume = LEVEL_VOLUMES[level - 1] ?? 1;
  const setEnabled = useCallback((on: boolean) => setLevel(on ? 4 : 1), []);
  const setVolume = useCallback((next: number) => setLevel(next >= 0.85 ? 4 : next >= 0.5 ? 3 : 2), []);

  return (
    <SoundProvider enabled={enabled} volume={volume} setEnabled={setEnabled} setVolume={setVolume}>
      <h1>Sound gallery</h1>
      <div className="gallery-controls" role="radiogroup" aria-label="Sound level">
        {[1, 2, 3, 4].map((n) => (
          <label key={n}>
            <input type="radio" name="level" checked={level === n} onChange={() => setLevel(n)} />
            {n === 1 ? "Level 1 (off)" : `Level ${n} (volume ${LEVEL_VOLUMES[n - 1]})`}
          </label>
        ))}
      </div>
      <p className="gallery-card__note">
        Waveforms are rendered offline at full volume; the level applies to playing. With reduced motion
        requested by the system the buttons stay silent.
      </p>
      <h2>Application sounds</h2>
      <div className="gallery-grid">
        {(Object.keys(appSounds) as AppSoundName[]).map((name) => (
          <SoundCard
            key={name}
            name={name}
            note={`when ${WHEN_PLAYED[name]}`}
            patch={appSounds[name]}
            seconds={0.35}
          />
        ))}
      </div>
      <h2>Patch format</h2>
      <div className="gallery-grid">
        {Object.entries(showcasePatches).map(([name, patch]) => (
          <SoundCard key={name} name={name} note="" patch={patch} seconds={1.5} />
        ))}
      </div>
    </SoundProvider>
  );
}
