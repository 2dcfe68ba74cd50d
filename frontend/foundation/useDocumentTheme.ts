import { useSyncExternalStore } from "react";

const readDark = () => document.documentElement.getAttribute("data-theme") === "dark";

function subscribe(onChange: () => void): () => void {
  const observer = new MutationObserver(onChange);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ["data-theme"] });
  return () => observer.disconnect();
}

/** Whether the document shows the dark theme now, following every change of its theme attribute. */
export function useDarkTheme(): boolean {
  return useSyncExternalStore(subscribe, readDark);
}
