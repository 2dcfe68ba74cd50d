import { nextFrame } from "../frameWaits";
import { PAGE_HEIGHT, PAGE_WIDTH } from "../view/pageGeometry";
import { documentStyles, fetchDataUrl, pageSvg } from "./pictureResources";
import { PngWorker } from "./pngWorker";

/** Pages are drawn at twice their CSS size: 1632 × 2112 pixels. */
const PIXEL_RATIO = 2;
/**
 * Drawn and read in bands of an eighth of a page, a frame apart, so that no step holds the
 * page's thread long (the drawing itself happens when a band is read).
 */
const BANDS = 8;

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => image.decode().then(() => resolve(image), reject);
    image.onerror = () => reject(new Error("the page's picture did not load"));
    image.src = url;
  });
}

function rootAttributes(): Record<string, string> {
  const attributes: Record<string, string> = {};
  for (const attribute of Array.from(document.documentElement.attributes))
    attributes[attribute.name] = attribute.value;
  return attributes;
}

/**
 * Draws laid-out report pages as PNG pictures for one export. A page is serialised with
 * the document's style rules (rather than every element's computed style, which made a
 * page's markup a megabyte and took a second to copy, serialise and load), drawn from
 * SVG at twice its size on white, band by band, and encoded on a worker while the next
 * page is drawn. Fonts and images are fetched once per export.
 */
export class PagePictures {
  private styles: Promise<string> | null = null;
  private readonly resources = new Map<string, Promise<string>>();
  private readonly encoder = new PngWorker();

  private dataUrlOf = (url: string): Promise<string> => {
    let known = this.resources.get(url);
    if (!known) {
      known = fetchDataUrl(url);
      this.resources.set(url, known);
    }
    return known;
  };

  /**
   * Draws the page; resolves once the page's own part is done (the page may then go),
   * with the PNG bytes still to come from the worker, or null when it cannot be drawn.
   */
  async draw(page: HTMLElement): Promise<{ png: Promise<Uint8Array> } | null> {
    this.styles ??= documentStyles(this.dataUrlOf);
    for (const image of Array.from(page.querySelectorAll("img"))) {
      const source = image.currentSrc || image.src;
      if (source && !source.startsWith("data:")) image.src = await this.dataUrlOf(source);
    }
    await nextFrame();
    const serialising = performance.now();
    const svg = pageSvg(
      new XMLSerializer().serializeToString(page),
      await this.styles,
      rootAttributes(),
      PAGE_WIDTH,
      PAGE_HEIGHT,
    );
    // A data address, not a blob one: WebKit taints a canvas drawn from a blob of the
    // app's own scheme, and a tainted canvas gives no pixels.
    const address = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    // The steps that hold the page's thread, for profiles and the benchmark.
    performance.measure("report export: serialise", { start: serialising });
    const loading = performance.now();
    const image = await loadImage(address);
    performance.measure("report export: load picture", { start: loading });
    const width = PAGE_WIDTH * PIXEL_RATIO;
    const bandHeight = (PAGE_HEIGHT * PIXEL_RATIO) / BANDS;
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = bandHeight;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    if (!context) return null;
    const picture = this.encoder.picture(width, PAGE_HEIGHT * PIXEL_RATIO);
    for (let band = 0; band < BANDS; band++) {
      await nextFrame();
      const drawing = performance.now();
      context.fillStyle = "#ffffff";
      context.fillRect(0, 0, width, bandHeight);
      const top = (band * PAGE_HEIGHT) / BANDS;
      context.drawImage(image, 0, top, PAGE_WIDTH, PAGE_HEIGHT / BANDS, 0, 0, width, bandHeight);
      picture.addBand(context.getImageData(0, 0, width, bandHeight), band === BANDS - 1);
      performance.measure("report export: band", { start: drawing });
    }
    return { png: picture.png };
  }

  close(): void {
    this.encoder.close();
  }
}

/** Bytes as base64, the compact form the export command takes. */
export function base64Of(bytes: Uint8Array): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(",") + 1));
    };
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(new Blob([bytes as BlobPart]));
  });
}
