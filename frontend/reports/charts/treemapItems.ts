import { chartRecords, finiteNumber } from "./chartInputs";
import { type PaletteEntry, paletteAt } from "./palette";

export type TreemapItem = PaletteEntry & {
  name: string;
  value: number;
};

/**
 * Tiles of the exposure treemap. Items are named and coloured by their input position
 * before those of value 0 or below are dropped, so names and colours stay stable.
 */
export function treemapItems(data: unknown): TreemapItem[] {
  return chartRecords(data)
    .map((record, index) => ({
      name: textOrNull(record.name) ?? textOrNull(record.label) ?? `Item ${index + 1}`,
      value: finiteNumber(record.value) ?? 0,
      ...paletteAt(index),
    }))
    .filter((item) => item.value > 0);
}

function textOrNull(value: unknown): string | null {
  if (typeof value === "string" && value !== "") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return null;
}
