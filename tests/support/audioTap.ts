import type { Page } from "@playwright/test";

// Listens to what a page's real audio contexts send to the speakers: every context the
// page creates gets an analyser between its graph and its destination, and the loudest
// sample since the last reset is kept. Also records each context so a test can close or
// suspend it the way the platform would.

export interface AudioTapState {
  contexts: AudioContext[];
  peak: number;
  reset(): void;
}

function installTap(): void {
  const Native = window.AudioContext;
  const destination = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination");
  const taps: GainNode[] = [];
  let analysers: AnalyserNode[] = [];
  const listenTo = (tap: GainNode) => {
    const analyser = new AnalyserNode(tap.context, { fftSize: 32768 });
    tap.connect(analyser);
    return analyser;
  };
  const state = {
    contexts: [] as AudioContext[],
    peak: 0,
    // Fresh analysers hold no samples of the sounds before the reset.
    reset() {
      for (const analyser of analysers) analyser.disconnect();
      analysers = taps.map(listenTo);
      state.peak = 0;
    },
  };
  const samples = new Float32Array(32768);
  (window as unknown as { audioTap: typeof state }).audioTap = state;

  class TappedAudioContext extends Native {
    private readonly tap: GainNode;
    constructor(options?: AudioContextOptions) {
      super(options);
      const speakers = destination?.get?.call(this) as AudioDestinationNode;
      this.tap = new GainNode(this);
      this.tap.connect(speakers);
      taps.push(this.tap);
      analysers.push(listenTo(this.tap));
      state.contexts.push(this);
    }
    override get destination(): AudioDestinationNode {
      return this.tap as unknown as AudioDestinationNode;
    }
  }
  window.AudioContext = TappedAudioContext;

  // The analyser holds the last 0.68 s (at 48 kHz); sampling every 50 ms sees every
  // sample even when a busy machine delays the timer several times over.
  setInterval(() => {
    for (const analyser of analysers) {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) state.peak = Math.max(state.peak, Math.abs(sample));
    }
  }, 50);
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
    (window as unknown as { audioTap: AudioTapState }).audioTap.reset();
  });
}
