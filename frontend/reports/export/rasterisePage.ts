import { getFontEmbedCSS, toBlob } from "html-to-image";
import { PAGE_HEIGHT, PAGE_WIDTH } from "../view/pageGeometry";

/** The page at twice its CSS size (1632 × 2112) on white, fetching every resource afresh. */
const pictureOptions = {
  pixelRatio: 2,
  backgroundColor: "#ffffff",
  width: PAGE_WIDTH,
  height: PAGE_HEIGHT,
  cacheBust: true,
} as const;

/**
 * Draws laid-out pages as PNG pictures. The web fonts are embedded once for all pages
 * of an export: reading and encoding them is most of the first page's time.
 */
export class PageRasteriser {
  private fontEmbedCSS: Promise<string> | null = null;

  async picture(page: HTMLElement): Promise<Blob | null> {
    this.fontEmbedCSS ??= getFontEmbedCSS(page, pictureOptions);
    return toBlob(page, { ...pictureOptions, fontEmbedCSS: await this.fontEmbedCSS });
  }
}

/** A picture's bytes as base64, the compact form the export command takes. */
export function base64Of(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result);
      resolve(url.slice(url.indexOf(",") + 1));
    };
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}
