import { appSounds } from "../../foundation/sound/appSounds";
import { getAudioContext } from "../../foundation/sound/audioContext";
import type { Patch, PlayOptions } from "../../foundation/sound/patch";
import { playPatch } from "../../foundation/sound/playPatch";
import { renderPatch } from "../../foundation/sound/renderPatch";
import { showcasePatches } from "./showcasePatches";

/** One play of an offline rendering: a named or literal patch at a time, maybe stopped. */
export interface OfflinePlay {
  patch: string | Patch;
  at?: number;
  /** Volume here is the effective volume (setting × call), default 1. */
  options?: PlayOptions;
  stopAt?: number;
  fade?: number;
}

export interface OfflineResult {
  sampleRate: number;
  left: number[];
  right: number[];
}

export function namedPatch(patch: string | Patch): Patch {
  if (typeof patch !== "string") return patch;
  const found = appSounds[patch as keyof typeof appSounds] ?? showcasePatches[patch];
  if (!found) throw new Error(`no sound named ${patch}`);
  return found;
}

/** Renders plays into an offline context, exactly as they would sound on the page. */
export async function renderOffline(
  plays: OfflinePlay[],
  seconds: number,
  sampleRate = 44100,
): Promise<OfflineResult> {
  const context = new OfflineAudioContext(2, Math.ceil(seconds * sampleRate), sampleRate);
  for (const play of plays) {
    const handle = renderPatch(context, context.destination, namedPatch(play.patch), play.at ?? 0, {
      ...play.options,
      volume: play.options?.volume ?? 1,
    });
    if (play.stopAt !== undefined) {
      const fade = play.fade;
      void context.suspend(play.stopAt).then(() => {
        handle.stop(fade);
        return context.resume();
      });
    }
  }
  const buffer = await context.startRendering();
  return {
    sampleRate,
    left: Array.from(buffer.getChannelData(0)),
    right: Array.from(buffer.getChannelData(1)),
  };
}

/** Milliseconds to build and start a patch's graph on the page's context, per play. */
export function measureSchedule(patch: string | Patch, runs: number): number[] {
  const resolved = namedPatch(patch);
  getAudioContext();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    playPatch(resolved, { enabled: true, volume: 1 });
    times.push(performance.now() - start);
  }
  return times;
}

export const soundLab = {
  appSoundNames: Object.keys(appSounds),
  showcaseNames: Object.keys(showcasePatches),
  patch: namedPatch,
  renderOffline,
  measureSchedule,
};

declare global {
  interface Window {
    soundLab?: typeof soundLab;
  }
}
