import type { Page } from "@playwright/test";
import { expect, test } from "../support/gallery";
import { peakBetween, renderOffline, type SoundLab } from "../support/soundLab";

// What a listener would notice, measured on real Web Audio renderings in Chromium.

const LEVEL_2 = 0.33;

// Offline renderings share nothing, so one page serves every test here.
let page: Page;

test.beforeAll(async ({ browser, galleryUrl }) => {
  page = await browser.newPage();
  await page.goto(`${galleryUrl}/sound.html`);
  await page.waitForFunction(() => "soundLab" in window);
});

test.afterAll(async () => {
  await page.close();
});

test("the save chord at level 2 plays three notes peaking at 0.0594, 0.0528 and 0.0462", async () => {
  const save = await page.evaluate(() =>
    (window as unknown as { soundLab: SoundLab }).soundLab.patch("save"),
  );
  const options = { volume: LEVEL_2 };
  const chord = await renderOffline(page, [{ patch: "save", options }], 0.5);
  const rate = chord.sampleRate;

  // Each note is what the chord loses when that note's layer is left out.
  const expected = [
    { peak: 0.0594, start: 0 },
    { peak: 0.0528, start: 0.06 },
    { peak: 0.0462, start: 0.12 },
  ];
  for (const [index, note] of expected.entries()) {
    const without = { layers: save.layers.filter((_, i) => i !== index) };
    const rest = await renderOffline(page, [{ patch: without, options }], 0.5);
    const alone = chord.left.map((sample, i) => sample - (rest.left[i] ?? 0));
    expect(
      peakBetween(alone, rate, 0, note.start),
      `note ${index + 1} is silent before its start`,
    ).toBeLessThan(1e-6);
    expect(peakBetween(alone, rate, note.start, note.start + 0.02)).toBeCloseTo(note.peak, 2);
    expect(Math.abs(peakBetween(alone, rate, note.start, 0.5) - note.peak)).toBeLessThan(0.0015);
  }

  // The chord has faded by 0.26 s and is silent once its sources stop.
  expect(peakBetween(chord.left, rate, 0.26, 0.5)).toBeLessThan(0.001);
  expect(peakBetween(chord.left, rate, 0.37, 0.5)).toBe(0);
  expect(chord.right).toEqual(chord.left);
});

test("a sweep to 0 Hz ends at 1 Hz instead of failing", async () => {
  const sweep = {
    source: { type: "sine", frequency: { start: 440, end: 0 } },
    envelope: { attack: 0, decay: 1, sustain: 1, release: 0 },
    gain: 0.5,
  };
  const { left, sampleRate } = await renderOffline(page, [{ patch: sweep }], 1);
  let crossings = 0;
  let lastSign = 0;
  let crossingsNearEnd = 0;
  left.forEach((sample, i) => {
    const sign = Math.sign(sample);
    if (sign !== 0 && lastSign !== 0 && sign !== lastSign) {
      crossings++;
      if (i > 0.9 * sampleRate) crossingsNearEnd++;
    }
    if (sign !== 0) lastSign = sign;
  });
  // An exponential glide 440 → 1 Hz over 1 s turns (440 − 1) / ln 440 ≈ 72.2 times;
  // gliding towards 0.0001 Hz would give about 29 turns, towards 20 Hz about 136.
  expect(crossings).toBeGreaterThanOrEqual(141);
  expect(crossings).toBeLessThanOrEqual(147);
  expect(crossingsNearEnd).toBeLessThanOrEqual(1);
  expect(peakBetween(left, sampleRate, 0, 0.1)).toBeCloseTo(0.5, 2);
});

test("two quick plays overlap as two independent renderings", async () => {
  const both = await renderOffline(page, [{ patch: "save" }, { patch: "save", at: 0.03 }], 0.5);
  const first = await renderOffline(page, [{ patch: "save" }], 0.5);
  const second = await renderOffline(page, [{ patch: "save", at: 0.03 }], 0.5);
  const difference = both.left.map((sample, i) => sample - (first.left[i] ?? 0) - (second.left[i] ?? 0));
  const error = peakBetween(difference, both.sampleRate, 0, 0.5);
  expect(error).toBeLessThan(1e-5);
  // The first play keeps sounding after the second has started.
  expect(peakBetween(first.left, first.sampleRate, 0.04, 0.06)).toBeGreaterThan(0.05);
});

test("stop fades a sound out and then silences it", async () => {
  const hold = { source: { type: "sine", frequency: 440 }, gain: 0.5 };
  const { left, sampleRate } = await renderOffline(page, [{ patch: hold, stopAt: 0.1 }], 0.5);
  expect(peakBetween(left, sampleRate, 0.08, 0.1)).toBeGreaterThan(0.2);
  // Default fade 0.015 s: the level falls with a 5 ms time constant, sources stop at +0.065 s.
  expect(peakBetween(left, sampleRate, 0.125, 0.165)).toBeLessThan(0.02);
  expect(peakBetween(left, sampleRate, 0.175, 0.5)).toBe(0);
});

test("every source, filter and effect of the patch format renders finite, audible sound", async () => {
  const names = await page.evaluate(
    () => (window as unknown as { soundLab: SoundLab }).soundLab.showcaseNames,
  );
  expect(names.length).toBeGreaterThan(5);
  for (const name of names) {
    const patch = await page.evaluate(
      (name) => (window as unknown as { soundLab: SoundLab }).soundLab.patch(name),
      name,
    );
    // Chromium's offline renderer now and then never finishes while its HRTF data loads;
    // the 3-D panner is checked here with equal-power panning instead.
    if (patch.panner) patch.panner = { ...patch.panner, panningModel: "equalpower" };
    const { left, right, sampleRate } = await renderOffline(
      page,
      [{ patch, options: { velocity: 0.7 } }],
      1.5,
    );
    expect.soft([...left, ...right].every(Number.isFinite), `${name} is finite`).toBe(true);
    const peak = Math.max(peakBetween(left, sampleRate, 0, 1.5), peakBetween(right, sampleRate, 0, 1.5));
    expect.soft(peak, `${name} is audible`).toBeGreaterThan(0.001);
  }
});
