// Files dragged from the desktop onto the workspace go to the box under the pointer:
// that box is marked while the drag moves, and gets the files when they are dropped.
import { isDesktopShell } from "../../foundation/bridge";
import { DROP_TARGET_ATTRIBUTE, winElementRegistry } from "../boxes/winElementRegistry";

/**
 * Whether a drag carries files. While it moves a browser says "Files"; the desktop web
 * view says only "text/uri-list" for files from another application (the files arrive
 * with the drop), so in the shell that counts too unless the drag started in the page.
 */
export function isFileDrag(types: readonly string[], desktopShell: boolean, pageDrag: boolean): boolean {
  if (pageDrag) return false;
  return types.includes("Files") || (desktopShell && types.includes("text/uri-list"));
}

/** Installs the window-level routing; returns the function that removes it. */
export function installFileDropRouting(): () => void {
  const desktopShell = isDesktopShell();
  let pageDrag = false;
  let marked: HTMLElement | null = null;

  const mark = (element: HTMLElement | null) => {
    if (marked === element) return;
    marked?.removeAttribute(DROP_TARGET_ATTRIBUTE);
    element?.setAttribute(DROP_TARGET_ATTRIBUTE, "");
    marked = element;
  };
  const fileDrag = (event: DragEvent) =>
    isFileDrag([...(event.dataTransfer?.types ?? [])], desktopShell, pageDrag);

  const onDragStart = () => {
    pageDrag = true;
  };
  const onDragEnd = () => {
    pageDrag = false;
    mark(null);
  };
  const onDragOver = (event: DragEvent) => {
    if (!fileDrag(event)) return;
    // Accepting the drag lets the drop happen; where it lands is decided by the hit test.
    event.preventDefault();
    const hit = winElementRegistry.hitTest(event.clientX, event.clientY);
    mark(hit?.onFileDrop ? hit.winEl : null);
  };
  const onDragLeave = (event: DragEvent) => {
    // Leaving the window: no element of the page is entered next.
    if (event.relatedTarget === null) mark(null);
  };
  const onDrop = (event: DragEvent) => {
    mark(null);
    const files = [...(event.dataTransfer?.files ?? [])];
    if (pageDrag || files.length === 0) return;
    event.preventDefault();
    const hit = winElementRegistry.hitTest(event.clientX, event.clientY);
    hit?.onFileDrop?.(files);
  };

  window.addEventListener("dragstart", onDragStart);
  window.addEventListener("dragend", onDragEnd);
  window.addEventListener("dragenter", onDragOver);
  window.addEventListener("dragover", onDragOver);
  window.addEventListener("dragleave", onDragLeave);
  window.addEventListener("drop", onDrop);
  return () => {
    mark(null);
    window.removeEventListener("dragstart", onDragStart);
    window.removeEventListener("dragend", onDragEnd);
    window.removeEventListener("dragenter", onDragOver);
    window.removeEventListener("dragover", onDragOver);
    window.removeEventListener("dragleave", onDragLeave);
    window.removeEventListener("drop", onDrop);
  };
}
