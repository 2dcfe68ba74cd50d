/**
 * A run of text as the page shows it, in CSS pixels of the page, origin at its top left:
 * `y` is the top of the em box and `height` the font size. The PDF's invisible text
 * layer sets each run there, stretched to `width`, so that search and copy find the
 * words where the picture shows them.
 */
export interface TextRun {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const CLIPPING = /(hidden|auto|scroll|clip)/;

/** The part of the page an element's content can show: the page, narrowed by every clipping ancestor. */
function visibleBox(element: Element, page: Element, pageBox: Box, cache: Map<Element, Box>): Box {
  const cached = cache.get(element);
  if (cached) return cached;
  let box = pageBox;
  if (element !== page && element.parentElement) {
    box = visibleBox(element.parentElement, page, pageBox, cache);
    if (CLIPPING.test(getComputedStyle(element).overflow)) {
      const own = element.getBoundingClientRect();
      box = {
        left: Math.max(box.left, own.left),
        top: Math.max(box.top, own.top),
        right: Math.min(box.right, own.right),
        bottom: Math.min(box.bottom, own.bottom),
      };
    }
  }
  cache.set(element, box);
  return box;
}

const inside = (rect: DOMRect, box: Box) =>
  rect.width > 0 &&
  rect.height > 0 &&
  rect.left >= box.left - 0.5 &&
  rect.right <= box.right + 0.5 &&
  rect.top >= box.top - 0.5 &&
  rect.bottom <= box.bottom + 0.5;

/** The pieces of a word on the lines it spans (a long word can break inside), each with its box. */
function wordPieces(range: Range, node: Text, start: number, end: number): { text: string; rect: DOMRect }[] {
  range.setStart(node, start);
  range.setEnd(node, end);
  const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
  const whole = node.data.slice(start, end);
  if (rects.length <= 1) return rects.map((rect) => ({ text: whole, rect }));
  // Rare: group the characters by the line each one sits on.
  const pieces: { text: string; rect: DOMRect }[] = [];
  let pieceStart = start;
  let lineTop: number | null = null;
  const close = (at: number) => {
    range.setStart(node, pieceStart);
    range.setEnd(node, at);
    pieces.push({ text: node.data.slice(pieceStart, at), rect: range.getBoundingClientRect() });
  };
  for (let at = start; at < end; at++) {
    range.setStart(node, at);
    range.setEnd(node, at + 1);
    const top = range.getBoundingClientRect().top;
    if (lineTop !== null && Math.abs(top - lineTop) > 1) {
      close(at);
      pieceStart = at;
    }
    lineTop = top;
  }
  close(end);
  return pieces;
}

/**
 * Every word a laid-out page shows, in document order (its reading order), placed
 * relative to the page. Text that the page or a clipping box cuts off, and text that
 * is not rendered, is left out.
 */
export function pageTextRuns(page: HTMLElement): TextRun[] {
  const pageRect = page.getBoundingClientRect();
  const pageBox = { left: pageRect.left, top: pageRect.top, right: pageRect.right, bottom: pageRect.bottom };
  const clips = new Map<Element, Box>();
  const runs: TextRun[] = [];
  const range = document.createRange();
  const walker = document.createTreeWalker(page, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const parent = node.parentElement;
    if (!parent || node.data.trim() === "") continue;
    const style = getComputedStyle(parent);
    if (style.visibility !== "visible") continue;
    const fontSize = Number.parseFloat(style.fontSize);
    if (!(fontSize > 0)) continue;
    const box = visibleBox(parent, page, pageBox, clips);
    for (const word of node.data.matchAll(/\S+/g)) {
      const start = word.index ?? 0;
      for (const { text, rect } of wordPieces(range, node, start, start + word[0].length)) {
        if (!inside(rect, box)) continue;
        runs.push({
          text,
          x: rect.left - pageRect.left,
          // The line's box is centred on the em box, give or take the font's own metrics.
          y: rect.top - pageRect.top + (rect.height - fontSize) / 2,
          width: rect.width,
          height: fontSize,
        });
      }
    }
  }
  range.detach();
  return runs;
}
