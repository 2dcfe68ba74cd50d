/** Resolves after the next animation frame. */
export const nextFrame = (): Promise<void> =>
  new Promise((resolve) => requestAnimationFrame(() => resolve()));

/** Resolves after `count` animation frames: two let a change be laid out and painted. */
export async function nextFrames(count: number): Promise<void> {
  for (let n = 0; n < count; n++) await nextFrame();
}

/** Resolves once the document's web fonts have loaded, or failed to; at once where fonts are not reported. */
export async function fontsLoaded(): Promise<void> {
  try {
    await document.fonts?.ready;
  } catch {
    // A font that failed to load is drawn with its fallback, and measured so too.
  }
}

/** Resolves after the event loop has run once: lets input and painting in between long work. */
export const yieldToEventLoop = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));
