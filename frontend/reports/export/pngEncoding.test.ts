// @vitest-environment node
import { inflateSync, crc32 as zlibCrc32 } from "node:zlib";
import { describe, expect, it } from "vitest";
import { BandedPng, crc32, filterBand } from "./pngEncoding";

// PNG files as the export makes them, read back with Node's zlib: the chunks, their
// checksums, and every pixel after undoing the "Up" filter.

/** A small RGBA picture with varied, opaque pixels. */
function picture(width: number, height: number): Uint8Array {
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < rgba.length; i++) rgba[i] = i % 4 === 3 ? 255 : (i * 37 + (i >> 5) * 11) & 0xff;
  return rgba;
}

function chunks(file: Uint8Array): { type: string; data: Uint8Array; crcOk: boolean }[] {
  const view = new DataView(file.buffer, file.byteOffset);
  const found = [];
  for (let at = 8; at < file.length; ) {
    const length = view.getUint32(at);
    const typed = file.subarray(at + 4, at + 8 + length);
    found.push({
      type: String.fromCharCode(...typed.subarray(0, 4)),
      data: typed.subarray(4),
      crcOk: view.getUint32(at + 8 + length) === zlibCrc32(typed),
    });
    at += 12 + length;
  }
  return found;
}

/** The RGB bytes of the picture a PNG of "Up"-filtered scanlines holds. */
function unfiltered(file: Uint8Array, width: number, height: number): Uint8Array {
  const rows = inflateSync(chunks(file).find((chunk) => chunk.type === "IDAT")?.data ?? new Uint8Array());
  const stride = width * 3;
  const rgb = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    expect(rows[y * (stride + 1)]).toBe(2);
    for (let x = 0; x < stride; x++) {
      const above = y > 0 ? (rgb[(y - 1) * stride + x] as number) : 0;
      rgb[y * stride + x] = ((rows[y * (stride + 1) + 1 + x] as number) + above) & 0xff;
    }
  }
  return rgb;
}

const rgbOf = (rgba: Uint8Array) => rgba.filter((_, i) => i % 4 !== 3);

async function encode(rgba: Uint8Array, width: number, height: number, bandRows: number[]) {
  const png = new BandedPng(width, height);
  let row = 0;
  for (const rows of bandRows) {
    png.add(rgba.slice(row * width * 4, (row + rows) * width * 4));
    row += rows;
  }
  return png.finish();
}

describe("PNG files of page pictures", () => {
  it.each([
    ["in one band", [5]],
    ["in bands of 2, 2 and 1 rows", [2, 2, 1]],
    ["a row at a time", [1, 1, 1, 1, 1]],
  ])("hold every pixel's colour, %s", async (_name, bands) => {
    const rgba = picture(7, 5);
    const file = await encode(rgba, 7, 5, bands);
    expect([...file.subarray(0, 8)]).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
    const found = chunks(file);
    expect(found.map((chunk) => chunk.type)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect(found.every((chunk) => chunk.crcOk)).toBe(true);
    expect([...(found[0]?.data ?? [])]).toEqual([0, 0, 0, 7, 0, 0, 0, 5, 8, 2, 0, 0, 0]);
    expect(unfiltered(file, 7, 5)).toEqual(rgbOf(rgba));
  });

  it("refuses to finish a picture whose rows have not all arrived", async () => {
    const png = new BandedPng(7, 5);
    png.add(picture(7, 2));
    await expect(png.finish()).rejects.toThrow("2 of 5 rows arrived");
  });

  it("filters a band's first row against the row above it", () => {
    const above = new Uint8Array([10, 20, 30, 255]);
    expect([...filterBand(new Uint8Array([15, 10, 30, 255]), 1, above)]).toEqual([2, 5, 246, 0]);
    expect([...filterBand(new Uint8Array([15, 10, 30, 255]), 1, null)]).toEqual([2, 15, 10, 30]);
  });

  it("computes the CRC-32 that PNG chunks carry", () => {
    const bytes = new TextEncoder().encode("IEND");
    expect(crc32(bytes)).toBe(zlibCrc32(bytes));
    expect(crc32(bytes)).toBe(0xae426082);
  });
});
