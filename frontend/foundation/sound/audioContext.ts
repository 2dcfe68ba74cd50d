let context: AudioContext | null = null;

/**
 * The page's one audio context, created on first use. A closed context is replaced;
 * a suspended one (browsers suspend audio until the user has interacted with the page)
 * is asked to resume, and what is scheduled meanwhile plays once it does.
 */
export function getAudioContext(): AudioContext | null {
  if (typeof AudioContext === "undefined") return null;
  if (!context || context.state === "closed") context = new AudioContext();
  if (context.state === "suspended") {
    context.resume().catch(() => {
      // Refused until the user interacts with the page; the next play asks again.
    });
  }
  return context;
}
