import type { Page } from "@playwright/test";
import { addAudioTap, resetPeak, tapState } from "../support/audioTap";
import { expect, test } from "../support/gallery";

// Plays through useSound on the gallery page, listening to what reaches the speakers.

test.beforeEach(async ({ page, galleryUrl }) => {
  await addAudioTap(page);
  await page.goto(`${galleryUrl}/sound.html`);
  // The page draws its waveforms first; clicks during that would only wait longer.
  await expect(page.getByText(/peak …/)).toHaveCount(0, { timeout: 20_000 });
});

async function play(page: Page, sound: string): Promise<void> {
  await resetPeak(page);
  await page.getByRole("button", { name: `Play ${sound}`, exact: true }).click();
}

// The tap keeps the highest level heard so far. Real-time rendering can lag on a
// busy machine, so wait until the level reaches `atLeast`, then let the rest of the
// sound pass so the peak covers all of it.
async function heardPeak(page: Page, atLeast: number): Promise<number> {
  await expect.poll(async () => (await tapState(page)).peak, { timeout: 8000 }).toBeGreaterThan(atLeast);
  await page.waitForTimeout(400);
  return (await tapState(page)).peak;
}

// On a busy machine a sound can still be playing well after its nominal length; wait
// until a fresh listen hears nothing before the next measurement.
async function untilQuiet(page: Page): Promise<void> {
  await expect
    .poll(
      async () => {
        await resetPeak(page);
        await page.waitForTimeout(200);
        return (await tapState(page)).peak;
      },
      { timeout: 8000 },
    )
    .toBe(0);
}

async function expectSilence(page: Page): Promise<void> {
  await page.waitForTimeout(600);
  expect((await tapState(page)).peak).toBe(0);
}

test("the save chord is heard at the chosen level, read when it plays", async ({ page }) => {
  await play(page, "save");
  const full = await heardPeak(page, 0.17);
  expect(full).toBeLessThan(0.23);

  await page.getByLabel("Level 2 (volume 0.33)").check();
  await untilQuiet(page);
  await play(page, "save");
  // The first note peaks at 0.0594; the next one starts over its tail.
  const quiet = await heardPeak(page, 0.055);
  expect(quiet).toBeLessThan(0.075);
  expect((await tapState(page)).contexts).toBe(1);
});

test("a chord built on a slow page keeps its notes apart", async ({ page }) => {
  // The first two gain nodes of the chord take 80 ms each to make, as on a busy machine:
  // its first note is built after the chord's start has passed, its later notes in time. (The audio
  // context, which makes a gain node of the test's own, is made by a first sound.)
  await play(page, "open");
  await heardPeak(page, 0.01);
  await untilQuiet(page);
  await page.evaluate(() => {
    const Native = window.GainNode;
    let slow = 2;
    window.GainNode = class extends Native {
      constructor(context: BaseAudioContext, options?: GainOptions) {
        super(context, options);
        const until = performance.now() + (slow > 0 ? 80 : 0);
        slow--;
        while (performance.now() < until);
      }
    };
  });
  await play(page, "save");
  expect(await heardPeak(page, 0.17)).toBeLessThan(0.23);
});

test("with sound off nothing plays and no audio context is made", async ({ page }) => {
  await page.getByLabel("Level 1 (off)").check();
  for (const sound of ["open", "close", "minimise", "restore", "move", "warning", "save"])
    await play(page, sound);
  await expectSilence(page);
  expect((await tapState(page)).contexts).toBe(0);
});

test("reduced motion silences sounds, and its change is picked up at once", async ({ page }) => {
  await page.emulateMedia({ reducedMotion: "reduce" });
  await play(page, "open");
  await expectSilence(page);
  expect((await tapState(page)).contexts).toBe(0);

  await page.emulateMedia({ reducedMotion: "no-preference" });
  await play(page, "open");
  await heardPeak(page, 0.05);
});

test("a closed audio context is replaced and a suspended one resumed", async ({ page }) => {
  await play(page, "warning");
  await heardPeak(page, 0.01);

  await page.evaluate(() =>
    (window as unknown as { audioTap: { contexts: AudioContext[] } }).audioTap.contexts[0]?.close(),
  );
  await play(page, "warning");
  await heardPeak(page, 0.01);
  expect(await tapState(page)).toMatchObject({ contexts: 2, states: ["closed", "running"] });

  await page.evaluate(() =>
    (window as unknown as { audioTap: { contexts: AudioContext[] } }).audioTap.contexts[1]?.suspend(),
  );
  await expect.poll(async () => (await tapState(page)).states[1]).toBe("suspended");
  await play(page, "warning");
  await heardPeak(page, 0.01);
  expect(await tapState(page)).toMatchObject({ contexts: 2, states: ["closed", "running"] });
});
