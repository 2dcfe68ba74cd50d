import { finiteNumber, targetNumber } from "./chartInputs";

const FLOOR = 0;
const CEILING = 100;
const NARROW_SPREAD = 6;
const PADDING = 4;
const STEP = 5;

function hold(value: number): number {
  return Math.min(CEILING, Math.max(FLOOR, value));
}

/**
 * The value domain of the target line chart: the data and the target, widened when they
 * lie close together, padded, held to 0–100 and rounded outwards to multiples of 5.
 */
export function targetLineDomain(values: readonly unknown[], target: unknown): [number, number] {
  const numbers = values.map(finiteNumber).filter((value) => value !== null);
  const reference = targetNumber(target);
  if (reference !== null) numbers.push(reference);
  if (numbers.length === 0) return [FLOOR, CEILING];

  let low = Math.min(...numbers);
  let high = Math.max(...numbers);
  if (high - low < NARROW_SPREAD) {
    low -= NARROW_SPREAD / 2;
    high += NARROW_SPREAD / 2;
  }
  low = hold(low - PADDING);
  high = hold(high + PADDING);
  low = Math.floor(low / STEP) * STEP;
  high = Math.ceil(high / STEP) * STEP;
  if (low === high) {
    low = hold(low - STEP);
    high = hold(high + STEP);
  }
  return [low, high];
}
