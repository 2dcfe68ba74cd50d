const REDUCED_MOTION_QUERY = "(prefers-reduced-motion: reduce)";

let query: MediaQueryList | null = null;
let reduced = false;

/** Whether the system asks for reduced motion; watched, so a change applies at once. */
export function prefersReducedMotion(): boolean {
  if (!query) {
    if (typeof window === "undefined" || typeof window.matchMedia !== "function") return false;
    query = window.matchMedia(REDUCED_MOTION_QUERY);
    reduced = query.matches;
    query.addEventListener("change", (event) => {
      reduced = event.matches;
    });
  }
  return reduced;
}
