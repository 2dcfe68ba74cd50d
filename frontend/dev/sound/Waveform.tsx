import { useEffect, useRef, useState } from "react";
import type { Patch } from "../../foundation/sound/patch";
import { renderOffline } from "./soundLab";

// Rendered one after another: all at once they starve the page (and its tests) on a
// small machine for seconds after it loads.
let queue: Promise<unknown> = Promise.resolve();

/** Chromium's offline renderer now and then never finishes while it loads HRTF data. */
const RENDER_TIMEOUT_MS = 5000;

function renderInTurn(patch: Patch, seconds: number) {
  const turn = queue.then(() =>
    Promise.race([
      renderOffline([{ patch }], seconds),
      new Promise<never>((_, fail) =>
        setTimeout(() => fail(new Error("rendering did not finish")), RENDER_TIMEOUT_MS),
      ),
    ]),
  );
  queue = turn.catch(() => undefined);
  return turn;
}

interface WaveformProps {
  patch: Patch;
  seconds: number;
}

/** Draws what the patch renders to at full volume, with its loudest sample. */
export function Waveform({ patch, seconds }: WaveformProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [peak, setPeak] = useState<number | "failed" | null>(null);

  useEffect(() => {
    let current = true;
    renderInTurn(patch, seconds)
      .then(({ left }) => {
        if (!current || !canvas.current) return;
        setPeak(loudest(left));
        draw(canvas.current, left);
      })
      .catch((error: unknown) => {
        console.error("[gallery] offline rendering failed:", error);
        if (current) setPeak("failed");
      });
    return () => {
      current = false;
    };
  }, [patch, seconds]);

  return (
    <>
      <canvas ref={canvas} className="gallery-wave" width={520} height={60} />
      <p className="gallery-card__note">
        {seconds} s shown · peak at full volume{" "}
        {peak === null ? "…" : peak === "failed" ? "(not rendered)" : peak.toFixed(4)}
      </p>
    </>
  );
}

function draw(canvas: HTMLCanvasElement, samples: number[]): void {
  const context = canvas.getContext("2d");
  if (!context) return;
  const { width, height } = canvas;
  const scale = Math.max(1e-6, loudest(samples));
  const perColumn = samples.length / width;
  context.clearRect(0, 0, width, height);
  context.fillStyle = "#3BB273";
  for (let x = 0; x < width; x++) {
    let low = 0;
    let high = 0;
    for (let i = Math.floor(x * perColumn); i < Math.floor((x + 1) * perColumn); i++) {
      const sample = samples[i] ?? 0;
      low = Math.min(low, sample);
      high = Math.max(high, sample);
    }
    const top = height / 2 - (high / scale) * (height / 2);
    const bottom = height / 2 - (low / scale) * (height / 2);
    context.fillRect(x, top, 1, Math.max(1, bottom - top));
  }
}

function loudest(samples: number[]): number {
  let peak = 0;
  for (const sample of samples) peak = Math.max(peak, Math.abs(sample));
  return peak;
}
