// PNG files from canvas pixels: 8-bit RGB (a page is opaque, so its alpha is dropped),
// every row filtered "Up" (the row less the one above it: long runs of zero on a page of
// text), one zlib stream. A PDF can carry such a stream as it is, without decoding it.
// The rows arrive in bands, so that drawing a page never holds the page's thread long.

const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];
const FILTER_UP = 2;

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes: Uint8Array): number {
  let value = 0xffffffff;
  for (const byte of bytes) value = (crcTable[(value ^ byte) & 0xff] as number) ^ (value >>> 8);
  return (value ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

/** Bytes of one PNG scanline: the filter byte and three per pixel. */
export const scanlineBytes = (width: number): number => width * 3 + 1;

/**
 * A band of RGBA rows as "Up"-filtered RGB scanlines. `above` is the RGBA row over the
 * band's first row (null for the picture's first row, which is filtered against zeros).
 */
export function filterBand(rgba: Uint8Array, width: number, above: Uint8Array | null): Uint8Array {
  const rowBytes = width * 4;
  const rows = rgba.length / rowBytes;
  const out = new Uint8Array(rows * scanlineBytes(width));
  let o = 0;
  for (let y = 0; y < rows; y++) {
    out[o++] = FILTER_UP;
    const start = y * rowBytes;
    const end = start + rowBytes;
    // Storing into a byte array keeps the difference modulo 256, as the filter wants.
    if (y > 0) {
      for (let i = start; i < end; i += 4, o += 3) {
        out[o] = (rgba[i] as number) - (rgba[i - rowBytes] as number);
        out[o + 1] = (rgba[i + 1] as number) - (rgba[i + 1 - rowBytes] as number);
        out[o + 2] = (rgba[i + 2] as number) - (rgba[i + 2 - rowBytes] as number);
      }
    } else if (above) {
      for (let i = start; i < end; i += 4, o += 3) {
        out[o] = (rgba[i] as number) - (above[i] as number);
        out[o + 1] = (rgba[i + 1] as number) - (above[i + 1] as number);
        out[o + 2] = (rgba[i + 2] as number) - (above[i + 2] as number);
      }
    } else {
      for (let i = start; i < end; i += 4, o += 3) {
        out[o] = rgba[i] as number;
        out[o + 1] = rgba[i + 1] as number;
        out[o + 2] = rgba[i + 2] as number;
      }
    }
  }
  return out;
}

/** The PNG file of an RGB picture whose filtered scanlines `zlibData` holds as one zlib stream. */
export function pngFile(width: number, height: number, zlibData: Uint8Array): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB, deflate, adaptive filtering, no interlace
  const parts = [
    new Uint8Array(SIGNATURE),
    chunk("IHDR", header),
    chunk("IDAT", zlibData),
    chunk("IEND", new Uint8Array(0)),
  ];
  const file = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
  let at = 0;
  for (const part of parts) {
    file.set(part, at);
    at += part.length;
  }
  return file;
}

/**
 * One picture's scanlines compressed as they come, band by band, through the platform's
 * zlib (CompressionStream). Writing to the stream directly: reading a Blob's stream
 * through it is ten times slower in WebKit.
 */
export class BandedPng {
  private readonly stream = new CompressionStream("deflate");
  private readonly writer = this.stream.writable.getWriter();
  private readonly compressed = new Response(this.stream.readable).arrayBuffer();
  private lastRow: Uint8Array | null = null;
  private rows = 0;

  constructor(
    private readonly width: number,
    private readonly height: number,
  ) {}

  /** The next rows of the picture, RGBA, top to bottom. */
  add(rgba: Uint8Array): void {
    const rowBytes = this.width * 4;
    this.writer.write(filterBand(rgba, this.width, this.lastRow) as Uint8Array<ArrayBuffer>).catch(() => {});
    this.lastRow = rgba.slice(rgba.length - rowBytes);
    this.rows += rgba.length / rowBytes;
  }

  async finish(): Promise<Uint8Array> {
    if (this.rows !== this.height) throw new Error(`${this.rows} of ${this.height} rows arrived`);
    this.writer.close().catch(() => {});
    return pngFile(this.width, this.height, new Uint8Array(await this.compressed));
  }
}
