import type { Page } from "@playwright/test";

// Listens to what a page's real audio contexts send to the speakers: every context the
// page creates gets an analyser between its graph and its destination, and the loudest
// sample since the last reset is kept. Also records each context so a test can close or
// suspend it the way the platform would.

export interface AudioTapState {
  contexts: AudioContext[];
  peak: number;
}

function installTap(): void {
  const Native = window.AudioContext;
  const destination = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination");
  const state = { contexts: [] as AudioContext[], peak: 0 };
  const analysers: AnalyserNode[] = [];
  const samples = new Float32Array(2048);
  (window as unknown as { audioTap: typeof state }).audioTap = state;

  class TappedAudioContext extends Native {
    private readonly tap: GainNode;
    constructor(options?: AudioContextOptions) {
      super(options);
      const speakers = destination?.get?.call(this) as AudioDestinationNode;
      this.tap = new GainNode(this);
      const analyser = new AnalyserNode(this, { fftSize: 2048 });
      this.tap.connect(speakers);
      this.tap.connect(analyser);
      analysers.push(analyser);
      state.contexts.push(this);
    }
    override get destination(): AudioDestinationNode {
      return this.tap as unknown as AudioDestinationNode;
    }
  }
  window.AudioContext = TappedAudioContext;

  // The analyser holds the last 46 ms; sampling every 5 ms sees every sample.
  setInterval(() => {
    for (const analyser of analysers) {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) state.peak = Math.max(state.peak, Math.abs(sample));
    }
  }, 5);
}

export async function addAudioTap(page: Page): Promise<void> {
  await page.addInitScript(installTap);
}

export function tapState(page: Page): Promise<{ contexts: number; states: string[]; peak: number }> {
  return page.evaluate(() => {
    const tap = (window as unknown as { audioTap: AudioTapState }).audioTap;
    return { contexts: tap.contexts.length, states: tap.contexts.map((c) => c.state), peak: tap.peak };
  });
}

export function resetPeak(page: Page): Promise<void> {
  return page.evaluate(() => {
    (window as unknown as { audioTap: AudioTapState }).audioTap.peak = 0;
  });
}
