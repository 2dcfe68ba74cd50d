import { PAGE_HEIGHT, PAGE_WIDTH } from "../view/pageGeometry";

let sandbox: HTMLDivElement | null = null;

/**
 * The one off-screen element every export draws its pages in: a page-sized, white,
 * clipped and contained box far to the left, hidden from assistive technology. Made on
 * first use, and again when something has taken it out of the document.
 */
export function exportSandbox(): HTMLDivElement {
  if (sandbox?.isConnected) return sandbox;
  const element = document.createElement("div");
  element.className = "rp-export-sandbox";
  element.setAttribute("aria-hidden", "true");
  Object.assign(element.style, {
    position: "fixed",
    top: "0",
    left: "0",
    width: `${PAGE_WIDTH}px`,
    height: `${PAGE_HEIGHT}px`,
    transform: "translateX(-9999px)",
    overflow: "hidden",
    contain: "strict",
    isolation: "isolate",
    background: "#ffffff",
    pointerEvents: "none",
    userSelect: "none",
  });
  document.body.appendChild(element);
  sandbox = element;
  return element;
}
