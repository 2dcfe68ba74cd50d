import type { Page } from "@playwright/test";

// The sound gallery's `window.soundLab`, as the specs and the benchmark see it.

export interface OfflinePlay {
  patch: string | object;
  at?: number;
  options?: { volume?: number; velocity?: number; detune?: number; pan?: number };
  stopAt?: number;
  fade?: number;
}

export interface Rendering {
  sampleRate: number;
  left: number[];
  right: number[];
}

export interface SoundLab {
  appSoundNames: string[];
  showcaseNames: string[];
  patch(name: string): { layers: object[]; effects?: object[] } & Record<string, unknown>;
  renderOffline(plays: OfflinePlay[], seconds: number): Promise<Rendering>;
  measureSchedule(patch: string, runs: number): number[];
}

export async function renderOffline(page: Page, plays: OfflinePlay[], seconds: number): Promise<Rendering> {
  // Sent back as one JSON text: Playwright copies large arrays element by element.
  const json = await page.evaluate(
    async ([plays, seconds]) =>
      JSON.stringify(
        await (window as unknown as { soundLab: SoundLab }).soundLab.renderOffline(plays, seconds),
      ),
    [plays, seconds] as const,
  );
  return JSON.parse(json) as Rendering;
}

/** The loudest sample between two times (seconds). */
export function peakBetween(samples: number[], sampleRate: number, from: number, to: number): number {
  let peak = 0;
  const end = Math.min(samples.length, Math.round(to * sampleRate));
  for (let i = Math.round(from * sampleRate); i < end; i++) peak = Math.max(peak, Math.abs(samples[i] ?? 0));
  return peak;
}
