import type { BandMessage, EncodeAnswer } from "./pngEncoder.worker";

/** One picture on its way to the worker: its bands, then the PNG file. */
export interface PictureEncoding {
  /** The next band of RGBA rows; its buffer moves to the worker, it is not copied. */
  addBand(pixels: ImageData, last: boolean): void;
  png: Promise<Uint8Array>;
}

/** A worker that turns canvas pixels into PNG files, for one export; `close` ends it. */
export class PngWorker {
  private readonly worker = new Worker(new URL("./pngEncoder.worker.ts", import.meta.url), {
    type: "module",
  });
  private readonly waiting = new Map<
    number,
    { resolve: (png: Uint8Array) => void; reject: (error: Error) => void }
  >();
  private lastId = 0;

  constructor() {
    this.worker.onmessage = ({ data }: MessageEvent<EncodeAnswer>) => {
      const waiter = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      if ("png" in data) waiter?.resolve(new Uint8Array(data.png));
      else waiter?.reject(new Error(data.error));
    };
    this.worker.onerror = (event) => {
      for (const waiter of this.waiting.values())
        waiter.reject(new Error(event.message || "the PNG encoder failed"));
      this.waiting.clear();
    };
  }

  picture(width: number, height: number): PictureEncoding {
    const id = ++this.lastId;
    const png = new Promise<Uint8Array>((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    return {
      addBand: (pixels, last) => {
        const message: BandMessage = { id, width, height, pixels: pixels.data.buffer as ArrayBuffer, last };
        this.worker.postMessage(message, [message.pixels]);
      },
      png,
    };
  }

  close(): void {
    this.worker.terminate();
  }
}
