// Which category labels fit under the axis. The interface's typeface is monospaced, so a
// label's width follows from its length and no text has to be measured in the page.

/** Advance of one character of the monospaced face, in ems. */
const CHARACTER_WIDTH_EM = 0.6;
export const CATEGORY_FONT_SIZE = 10;
/** The least room between two shown labels. */
const MIN_LABEL_GAP = 5;

export type LabelInterval = "preserveStartEnd" | "preserveEnd";

export function labelWidth(text: string, fontSize = CATEGORY_FONT_SIZE): number {
  return [...text].length * CHARACTER_WIDTH_EM * fontSize;
}

interface Label {
  position: number;
  text: string;
}

/**
 * Indices of the labels to show between `start` and `end`, none overlapping its
 * neighbour. "preserveEnd" keeps the last label and fills in towards the first;
 * "preserveStartEnd" keeps the first and the last and fills in between them.
 */
export function visibleLabels(
  labels: readonly Label[],
  start: number,
  end: number,
  interval: LabelInterval,
): number[] {
  const last = labels.length - 1;
  const widths = labels.map((label) => labelWidth(label.text));
  const fits = (centre: number, width: number, from: number, to: number) =>
    centre - width / 2 >= from && centre + width / 2 <= to;
  // The end labels are judged as if pushed inside the bounds; all are drawn at their place.
  const tailCentre = (i: number) => Math.min(labels[i]?.position ?? 0, end - (widths[i] ?? 0) / 2);
  const shown: number[] = [];

  if (interval === "preserveEnd") {
    let to = end;
    for (let i = last; i >= 0; i--) {
      const width = widths[i] ?? 0;
      const centre = i === last ? tailCentre(i) : (labels[i]?.position ?? 0);
      if (fits(centre, width, start, to)) {
        to = centre - width / 2 - MIN_LABEL_GAP;
        shown.push(i);
      }
    }
    return shown.reverse();
  }

  let to = end;
  const tailShown = last >= 0 && fits(tailCentre(last), widths[last] ?? 0, start, end);
  if (tailShown) to = tailCentre(last) - (widths[last] ?? 0) / 2 - MIN_LABEL_GAP;
  let from = start;
  for (let i = 0; i < last; i++) {
    const width = widths[i] ?? 0;
    const position = labels[i]?.position ?? 0;
    const centre = i === 0 ? Math.max(position, start + width / 2) : position;
    if (fits(centre, width, from, to)) {
      from = centre + width / 2 + MIN_LABEL_GAP;
      shown.push(i);
    }
  }
  if (tailShown) shown.push(last);
  return shown;
}
