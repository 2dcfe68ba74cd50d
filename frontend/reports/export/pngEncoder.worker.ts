import { BandedPng } from "./pngEncoding";

// Encodes page pictures off the page's thread, so the window keeps painting meanwhile.
// A picture arrives in bands, in order; the last band answers with the PNG file.

export interface BandMessage {
  id: number;
  width: number;
  height: number;
  /** RGBA rows, top to bottom, continuing the picture's previous band. */
  pixels: ArrayBuffer;
  last: boolean;
}

export type EncodeAnswer = { id: number; png: ArrayBuffer } | { id: number; error: string };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BandMessage>) => void) | null;
  postMessage(message: EncodeAnswer, transfer?: Transferable[]): void;
};

const pictures = new Map<number, BandedPng>();

scope.onmessage = async ({ data }) => {
  try {
    let picture = pictures.get(data.id);
    if (!picture) {
      picture = new BandedPng(data.width, data.height);
      pictures.set(data.id, picture);
    }
    picture.add(new Uint8Array(data.pixels));
    if (!data.last) return;
    pictures.delete(data.id);
    const png = await picture.finish();
    scope.postMessage({ id: data.id, png: png.buffer as ArrayBuffer }, [png.buffer as ArrayBuffer]);
  } catch (error) {
    pictures.delete(data.id);
    scope.postMessage({ id: data.id, error: String(error) });
  }
};
