import type { Rec } from "../../../foundation/jsonRecord";
import { valuesDiffer } from "../recordCompare";

/** Identical values do not differ; two objects differ by the deep comparison; anything else differs. */
function calculatedValueDiffers(current: unknown, calculated: unknown): boolean {
  if (current === calculated) return false;
  if (
    typeof current === "object" &&
    current !== null &&
    typeof calculated === "object" &&
    calculated !== null
  ) {
    return valuesDiffer(current, calculated);
  }
  return true;
}

/**
 * The record with the calculated fields written over it, or undefined when no calculated
 * field differs from the record (so an unchanged result never causes an update loop).
 */
export function applyCalculated(record: Rec, result: Rec): Rec | undefined {
  const changed = Object.keys(result).filter((key) => calculatedValueDiffers(record[key], result[key]));
  if (changed.length === 0) return undefined;
  return { ...record, ...Object.fromEntries(changed.map((key) => [key, result[key]])) };
}
