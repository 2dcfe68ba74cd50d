// What a page's picture needs from the document besides the page itself: the style rules
// (web fonts inlined) and its images, each fetched afresh and carried as a data address,
// since a picture drawn from SVG may load nothing from outside.

/** Fetches a resource, bypassing every cache, as a data address. */
export async function fetchDataUrl(url: string): Promise<string> {
  const answer = await fetch(url, { cache: "no-store" });
  if (!answer.ok) throw new Error(`${url}: ${answer.status}`);
  const blob = await answer.blob();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

const URL_IN_CSS = /url\(\s*(['"]?)([^'")]+)\1\s*\)/g;

/** The rule's text with every `url(…)` that is not already data replaced by the resource's data address. */
export async function inlineUrls(
  cssText: string,
  base: string,
  dataUrlOf: (url: string) => Promise<string>,
): Promise<string> {
  const found = [...cssText.matchAll(URL_IN_CSS)];
  let inlined = cssText;
  for (const [whole, , address = ""] of found) {
    if (address.startsWith("data:")) continue;
    inlined = inlined.replace(whole, `url("${await dataUrlOf(new URL(address, base).href)}")`);
  }
  return inlined;
}

const unquoted = (family: string) => family.trim().replace(/^(['"])(.*)\1$/, "$2");

/** The faces the document has loaded, as "family|weight|style": the only ones any page can show. */
function loadedFaces(): Set<string> | null {
  if (!document.fonts) return null;
  const faces = new Set<string>();
  document.fonts.forEach((face) => {
    if (face.status === "loaded") faces.add(`${unquoted(face.family)}|${face.weight}|${face.style}`);
  });
  return faces;
}

function faceOf(rule: CSSFontFaceRule): string {
  const style = rule.style;
  const weight = style.getPropertyValue("font-weight") || "normal";
  return `${unquoted(style.getPropertyValue("font-family"))}|${weight === "normal" ? "400" : weight}|${style.getPropertyValue("font-style") || "normal"}`;
}

/**
 * Every style rule of the document as one text, with the web fonts it has loaded inlined
 * (the others are left out: no page shows them, and each face costs every picture its decoding).
 */
export async function documentStyles(dataUrlOf: (url: string) => Promise<string>): Promise<string> {
  const faces = loadedFaces();
  const texts: string[] = [];
  for (const sheet of Array.from(document.styleSheets)) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue; // a sheet of another origin cannot be read; the app has none
    }
    for (const rule of Array.from(rules)) {
      if (!(rule instanceof CSSFontFaceRule)) texts.push(rule.cssText);
      else if (!faces || faces.has(faceOf(rule)))
        texts.push(await inlineUrls(rule.cssText, sheet.href ?? document.baseURI, dataUrlOf));
    }
  }
  return texts.join("\n");
}

/** Text as XML character data: the markup characters escaped. */
export const xmlText = (text: string): string =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

const xmlAttribute = (text: string): string => xmlText(text).replace(/"/g, "&quot;");

/**
 * One page as an SVG picture: the page's markup inside a foreign object, under the
 * document's styles, in a box of the export sandbox's class; the root carries the
 * document element's attributes (its theme), so `:root` rules match as they do on screen.
 */
export function pageSvg(
  pageMarkup: string,
  styles: string,
  rootAttributes: Record<string, string>,
  width: number,
  height: number,
): string {
  const attributes = Object.entries(rootAttributes)
    .filter(([name]) => !name.startsWith("xmlns"))
    .map(([name, value]) => ` ${name}="${xmlAttribute(value)}"`)
    .join("");
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}"${attributes}>` +
    `<foreignObject x="0" y="0" width="${width}" height="${height}">` +
    `<div xmlns="http://www.w3.org/1999/xhtml" class="rp-export-sandbox" style="width:${width}px;height:${height}px;overflow:hidden;background:#ffffff">` +
    `<style>${xmlText(styles)}</style>${pageMarkup}</div></foreignObject></svg>`
  );
}
