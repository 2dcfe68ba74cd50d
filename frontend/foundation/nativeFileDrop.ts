// Files dropped on the desktop window from another application. The desktop web view
// dispatches the page's drop event without the files, and the shell reads them and
// sends them as one native event. This helper holds that drop event and dispatches in
// its place, on the same element and at the same point, a drop whose dataTransfer
// carries the files as File objects, so drop handlers work as they do in a browser.
//
// The web view accepts an outside file drag for itself (to open the file) before the
// page has answered it; released then, the drop is made but the page gets no drop event.
// Files that come without a drop are therefore delivered at the drop's point, as a
// dragover and, where the page accepts it, a drop.
import { isDesktopShell, listen, type Unlisten } from "./bridge";

export const FILE_DROP_EVENT = "window:file-drop";
/** Raised where the drop happened, detail `RefusedDroppedFile[]`, for files the shell would not read. */
export const FILE_DROP_REFUSED_EVENT = "quorvel:file-drop-refused";

export interface NativeDroppedFile {
  name: string;
  type: string;
  lastModified: number;
  data: string; // base64
}
export interface RefusedDroppedFile {
  name: string;
  reason: string;
}
export interface NativeFileDrop {
  files: NativeDroppedFile[];
  refused: RefusedDroppedFile[];
  /** Where the drop was released, in client pixels. */
  x?: number;
  y?: number;
}

// The shell answers every outside drop that offers a uri-list, even with no files;
// the time covers reading a full drop. Past it, the held drop goes on without files.
const PAIRING_MS = 10_000;
// The web view's drop reaches the page before the shell's files, which are read after
// it; files that came first wait this long for a drop before going to their point.
const FILES_FIRST_MS = 1_000;

export function toFile(file: NativeDroppedFile): File {
  const binary = atob(file.data);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new File([bytes], file.name, { type: file.type, lastModified: file.lastModified });
}

interface HeldDrop {
  target: EventTarget;
  init: DragEventInit;
  strings: [string, string][];
}

function hold(event: DragEvent): HeldDrop {
  const data = event.dataTransfer;
  const strings = (data?.types ?? []).map((type): [string, string] => [type, data?.getData(type) ?? ""]);
  return {
    target: event.target ?? window,
    init: {
      bubbles: true,
      cancelable: true,
      composed: true,
      clientX: event.clientX,
      clientY: event.clientY,
      screenX: event.screenX,
      screenY: event.screenY,
      ctrlKey: event.ctrlKey,
      shiftKey: event.shiftKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
    },
    strings: strings.filter(([, value]) => value !== ""),
  };
}

function transferOf(native: NativeFileDrop, strings: [string, string][] = []): DataTransfer {
  const transfer = new DataTransfer();
  for (const [type, value] of strings) transfer.setData(type, value);
  for (const file of native.files) transfer.items.add(toFile(file));
  return transfer;
}

function tellRefused(target: EventTarget, native: NativeFileDrop): void {
  if (native.refused.length > 0)
    target.dispatchEvent(new CustomEvent(FILE_DROP_REFUSED_EVENT, { bubbles: true, detail: native.refused }));
}

function deliver(drop: HeldDrop, native: NativeFileDrop): void {
  drop.target.dispatchEvent(
    new DragEvent("drop", { ...drop.init, dataTransfer: transferOf(native, drop.strings) }),
  );
  tellRefused(drop.target, native);
}

/**
 * Files whose drop the page never got (the web view took the drag for itself): at their
 * point, a dragover and, if the page accepts it there (cancels it), the drop. Answers
 * whether they were delivered; without a point or an element there they are not.
 */
function deliverAtPoint(native: NativeFileDrop): boolean {
  if (native.x === undefined || native.y === undefined) return false;
  const target = document.elementFromPoint(native.x, native.y);
  if (!target) return false;
  const init: DragEventInit = {
    bubbles: true,
    cancelable: true,
    composed: true,
    clientX: native.x,
    clientY: native.y,
  };
  const transfer = transferOf(native);
  const accepted = !target.dispatchEvent(new DragEvent("dragover", { ...init, dataTransfer: transfer }));
  if (!accepted) return false;
  target.dispatchEvent(new DragEvent("drop", { ...init, dataTransfer: transfer }));
  tellRefused(target, native);
  return true;
}

// An outside drop as the web view reports it: a uri-list it will not show, no files.
function isStrippedOutsideDrop(event: DragEvent): boolean {
  const data = event.dataTransfer;
  return event.isTrusted && !!data && data.files.length === 0 && data.types.includes("text/uri-list");
}

// Holds one value for a while (the pairing time); a newer value replaces it.
function pairingSlot<T>(expired: (value: T) => void = () => {}, holdMs = PAIRING_MS) {
  let held: { value: T; timer: ReturnType<typeof setTimeout> } | undefined;
  const take = (): T | undefined => {
    if (!held) return undefined;
    clearTimeout(held.timer);
    const { value } = held;
    held = undefined;
    return value;
  };
  return {
    take,
    put(value: T) {
      take();
      held = {
        value,
        timer: setTimeout(() => {
          held = undefined;
          expired(value);
        }, holdMs),
      };
    },
  };
}

/** Installs the helper once at start; outside the desktop shell it does nothing. */
export async function installNativeFileDrop(): Promise<Unlisten> {
  if (!isDesktopShell()) return () => {};
  let pageDrag = false; // a drag started in this page keeps its own data
  const heldDrops = pairingSlot<HeldDrop>((drop) => deliver(drop, { files: [], refused: [] }));
  // A drop of files already delivered at their point, were the web view's to come late.
  const deliveredAlone = pairingSlot<true>();
  // Files that came before their drop wait for it a moment, then go to their point.
  const arrivedFiles = pairingSlot<NativeFileDrop>((native) => {
    if (deliverAtPoint(native)) deliveredAlone.put(true);
  }, FILES_FIRST_MS);

  const onDragStart = () => {
    pageDrag = true;
  };
  const onDragEnd = () => {
    pageDrag = false;
  };
  const onDrop = (event: DragEvent) => {
    if (pageDrag || !isStrippedOutsideDrop(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (deliveredAlone.take()) return;
    const drop = hold(event);
    const native = arrivedFiles.take();
    if (native) deliver(drop, native);
    else heldDrops.put(drop);
  };
  window.addEventListener("dragstart", onDragStart, true);
  window.addEventListener("dragend", onDragEnd, true);
  window.addEventListener("drop", onDrop, true);

  const unlisten = await listen<NativeFileDrop>(FILE_DROP_EVENT, ({ payload }) => {
    const drop = heldDrops.take();
    if (drop) deliver(drop, payload);
    else arrivedFiles.put(payload);
  });

  return () => {
    window.removeEventListener("dragstart", onDragStart, true);
    window.removeEventListener("dragend", onDragEnd, true);
    window.removeEventListener("drop", onDrop, true);
    heldDrops.take();
    arrivedFiles.take();
    deliveredAlone.take();
    unlisten();
  };
}
