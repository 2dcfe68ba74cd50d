import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  FILE_DROP_EVENT,
  FILE_DROP_REFUSED_EVENT,
  installNativeFileDrop,
  type NativeFileDrop,
} from "./nativeFileDrop";

// jsdom has neither DataTransfer nor DragEvent; these keep what the helper uses.
class FakeDataTransfer {
  readonly files: File[] = [];
  private readonly strings = new Map<string, string>();
  readonly items = { add: (file: File) => this.files.push(file) };
  get types() {
    return [...this.strings.keys(), ...(this.files.length > 0 ? ["Files"] : [])];
  }
  setData(type: string, value: string) {
    this.strings.set(type, value);
  }
  getData(type: string) {
    return this.strings.get(type) ?? "";
  }
}
class FakeDragEvent extends Event {
  readonly dataTransfer: FakeDataTransfer | null;
  readonly clientX: number;
  readonly clientY: number;
  constructor(
    type: string,
    init: EventInit & { dataTransfer?: FakeDataTransfer; clientX?: number; clientY?: number },
  ) {
    super(type, init);
    this.dataTransfer = init.dataTransfer ?? null;
    this.clientX = init.clientX ?? 0;
    this.clientY = init.clientY ?? 0;
  }
}

const toBase64 = (bytes: number[]) => btoa(String.fromCharCode(...bytes));
const nativeDrop: NativeFileDrop = {
  files: [
    {
      name: "quarterly report.txt",
      type: "text/plain",
      lastModified: 1_700_000_000_000,
      data: btoa("Q3 figures\n"),
    },
    { name: "scan.bin", type: "application/octet-stream", lastModified: 0, data: toBase64([0, 255, 128]) },
  ],
  refused: [{ name: "disk.iso", reason: "the files of one drop may hold at most 64 MiB" }],
};

let deliverNative: (payload: NativeFileDrop) => void;
let windowListeners: Map<string, EventListener>;
let zone: HTMLElement;
let received: FakeDragEvent[];
let refused: unknown[];

beforeEach(() => {
  vi.stubGlobal("DataTransfer", FakeDataTransfer);
  vi.stubGlobal("DragEvent", FakeDragEvent);
  const bridge = {
    invoke: vi.fn(),
    shell: vi.fn(),
    listen: vi.fn((event: string, handler: (event: { event: string; payload: unknown }) => void) => {
      expect(event).toBe(FILE_DROP_EVENT);
      deliverNative = (payload) => handler({ event, payload });
      return () => {};
    }),
  };
  Object.defineProperty(window, "__QUORVEL__", { value: bridge, configurable: true });
  // The web view's own drag events are trusted, which a test cannot make; its
  // listeners are called directly instead.
  windowListeners = new Map();
  const add = window.addEventListener.bind(window);
  vi.spyOn(window, "addEventListener").mockImplementation((type, listener, options) => {
    windowListeners.set(type, listener as EventListener);
    add(type, listener, options);
  });
  zone = document.createElement("div");
  document.body.append(zone);
  received = [];
  refused = [];
  zone.addEventListener("drop", (event) => received.push(event as FakeDragEvent));
  zone.addEventListener(FILE_DROP_REFUSED_EVENT, (event) => refused.push((event as CustomEvent).detail));
});
afterEach(() => {
  Reflect.deleteProperty(window, "__QUORVEL__");
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
  zone.remove();
});

// A drop as the web view reports an outside file drag: the uri-list it will not show, no files.
function webViewDrop(overrides: Partial<{ isTrusted: boolean; types: string[]; files: File[] }> = {}) {
  const types = overrides.types ?? ["text/uri-list", "text/html"];
  return {
    type: "drop",
    isTrusted: overrides.isTrusted ?? true,
    target: zone,
    clientX: 635,
    clientY: 400,
    dataTransfer: { types, files: overrides.files ?? [], getData: () => "" },
    preventDefault: vi.fn(),
    stopImmediatePropagation: vi.fn(),
  };
}
const fire = (name: string, event: object) => windowListeners.get(name)?.(event as unknown as Event);

async function fileSummary(event: FakeDragEvent) {
  return Promise.all(
    (event.dataTransfer?.files ?? []).map(async (file) => ({
      name: file.name,
      size: file.size,
      type: file.type,
      lastModified: file.lastModified,
      bytes: [...new Uint8Array(await file.arrayBuffer())],
    })),
  );
}

describe("files dropped from another application", () => {
  it("holds the web view's drop and dispatches it with the shell's files, in either order", async () => {
    const stop = await installNativeFileDrop();
    for (const nativeFirst of [false, true]) {
      received = [];
      refused = [];
      const original = webViewDrop();
      if (nativeFirst) deliverNative(nativeDrop);
      fire("drop", original);
      expect(original.stopImmediatePropagation).toHaveBeenCalled();
      expect(original.preventDefault).toHaveBeenCalled();
      if (!nativeFirst) {
        expect(received).toEqual([]);
        deliverNative(nativeDrop);
      }
      expect(received).toHaveLength(1);
      const [drop] = received as [FakeDragEvent];
      expect([drop.bubbles, drop.cancelable, drop.clientX, drop.clientY]).toEqual([true, true, 635, 400]);
      expect(await fileSummary(drop)).toEqual([
        {
          name: "quarterly report.txt",
          size: 11,
          type: "text/plain",
          lastModified: 1_700_000_000_000,
          bytes: [...new TextEncoder().encode("Q3 figures\n")],
        },
        {
          name: "scan.bin",
          size: 3,
          type: "application/octet-stream",
          lastModified: 0,
          bytes: [0, 255, 128],
        },
      ]);
      expect(refused).toEqual([nativeDrop.refused]);
    }
    stop();
  });

  it("leaves drops alone that started in the page, already carry files or are not the web view's", async () => {
    await installNativeFileDrop();
    const cases = [
      webViewDrop({ isTrusted: false }),
      webViewDrop({ files: [new File(["x"], "x.txt")] }),
      webViewDrop({ types: ["text/plain"] }),
    ];
    for (const event of cases) fire("drop", event);
    fire("dragstart", {});
    const pageDrag = webViewDrop();
    fire("drop", pageDrag);
    fire("dragend", {});
    for (const event of [...cases, pageDrag]) expect(event.stopImmediatePropagation).not.toHaveBeenCalled();

    // After the page's drag has ended, an outside drop is held again.
    const outside = webViewDrop();
    fire("drop", outside);
    expect(outside.stopImmediatePropagation).toHaveBeenCalled();
  });

  it("lets a held drop go on without files when the shell never answers, and forgets unclaimed files", async () => {
    vi.useFakeTimers();
    await installNativeFileDrop();
    fire("drop", webViewDrop());
    vi.advanceTimersByTime(10_000);
    expect(received).toHaveLength(1);
    expect(received[0]?.dataTransfer?.files).toEqual([]);

    // Files whose drop the page never accepted do not attach to a later drop.
    deliverNative(nativeDrop);
    vi.advanceTimersByTime(10_000);
    fire("drop", webViewDrop());
    expect(received).toHaveLength(1);
    deliverNative({ files: [], refused: [] });
    expect(received).toHaveLength(2);
    expect(received[1]?.dataTransfer?.files).toEqual([]);
  });

  it("delivers files that came without a drop at their point where the page accepts them there", async () => {
    vi.useFakeTimers();
    const stop = await installNativeFileDrop();
    const elementFromPoint = vi.fn(() => zone);
    Object.defineProperty(document, "elementFromPoint", { value: elementFromPoint, configurable: true });
    const accept = (event: Event) => event.preventDefault();

    // The zone does not accept the drag there: nothing is dropped.
    deliverNative({ ...nativeDrop, x: 635, y: 400 });
    vi.advanceTimersByTime(1_000);
    expect(received).toEqual([]);

    zone.addEventListener("dragover", accept);
    deliverNative({ ...nativeDrop, x: 635, y: 400 });
    vi.advanceTimersByTime(999);
    expect(received).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(elementFromPoint).toHaveBeenLastCalledWith(635, 400);
    expect(received).toHaveLength(1);
    const [drop] = received as [FakeDragEvent];
    expect([drop.clientX, drop.clientY]).toEqual([635, 400]);
    expect((await fileSummary(drop)).map((file) => file.name)).toEqual(["quarterly report.txt", "scan.bin"]);
    expect(refused).toEqual([nativeDrop.refused]);

    // Were the web view's own drop to come after all, it is not delivered a second time.
    const late = webViewDrop();
    fire("drop", late);
    expect(late.stopImmediatePropagation).toHaveBeenCalled();
    vi.advanceTimersByTime(10_000);
    expect(received).toHaveLength(1);
    zone.removeEventListener("dragover", accept);
    Reflect.deleteProperty(document, "elementFromPoint");
    stop();
  });

  it("does nothing outside the desktop shell", async () => {
    Reflect.deleteProperty(window, "__QUORVEL__");
    await installNativeFileDrop();
    expect(windowListeners.size).toBe(0);
  });
});
