import { finiteNumber } from "./chartInputs";

/**
 * Each bar's height as a share of the row: value ÷ the largest value, with the maximum
 * at least 1 so that all-zero (or tiny) rows stay empty instead of dividing by zero.
 */
export function miniBarFractions(bars: unknown): number[] {
  const values = (Array.isArray(bars) ? bars : []).map((bar) => Math.max(0, finiteNumber(bar) ?? 0));
  const maximum = Math.max(1, ...values);
  return values.map((value) => value / maximum);
}
