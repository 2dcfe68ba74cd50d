import { type ChartRecord, finiteNumber } from "./chartInputs";
import { type PaletteEntry, paletteAt } from "./palette";

export type StackKey = string | { key: string; label?: string };

export interface StackSeries extends PaletteEntry {
  key: string;
  label: string;
  /** Corner radii top-left, top-right, bottom-right, bottom-left. */
  radius: [number, number, number, number];
}

const TOP_ROUNDED: StackSeries["radius"] = [4, 4, 0, 0];
const SQUARE: StackSeries["radius"] = [0, 0, 0, 0];

/** One bar series per key; only the topmost (last) series has rounded corners. */
export function stackSeries(keys: unknown): StackSeries[] {
  const valid = (Array.isArray(keys) ? keys : []).flatMap((entry): { key: string; label: string }[] => {
    if (typeof entry === "string") return [{ key: entry, label: entry }];
    if (typeof entry === "object" && entry !== null && typeof entry.key === "string") {
      return [{ key: entry.key, label: typeof entry.label === "string" ? entry.label : entry.key }];
    }
    return [];
  });
  return valid.map((entry, index) => ({
    ...entry,
    ...paletteAt(index),
    radius: index === valid.length - 1 ? TOP_ROUNDED : SQUARE,
  }));
}

/** Where one series' piece of one category's stack starts and ends. */
export type StackRange = readonly [start: number, end: number];

/**
 * Each series' piece of every stack: series in order, each starting where the one below
 * ended. A missing or non-numeric value adds nothing.
 */
export function stackRanges(records: readonly ChartRecord[], series: readonly StackSeries[]): StackRange[][] {
  const tops = records.map(() => 0);
  return series.map(({ key }) =>
    records.map((record, i) => {
      const start = tops[i] ?? 0;
      const end = start + (finiteNumber(record[key]) ?? 0);
      tops[i] = end;
      return [start, end] as const;
    }),
  );
}
