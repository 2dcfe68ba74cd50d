// Value-axis ticks of every chart: about five whole-number ticks. An axis free to grow
// rounds its ends outwards to a tidy step; a fixed domain keeps its ends and steps inside it.

/** Axis ticks are whole numbers; float noise such as 2.9999999999 must not push a step up. */
function tidy(value: number): number {
  return Math.round(value * 1e9) / 1e9;
}

/** The order of magnitude of `value`: 1 for 1–9.99, 2 for 10–99.9, 0 for 0.1–0.99. */
function digitCount(value: number): number {
  return Math.floor(Math.log10(Math.abs(value))) + 1;
}

/**
 * A readable whole-number step near `rough`: its leading digits rounded up to 0.05 of the
 * magnitude (0.1 for single digits), `correction` such notches larger.
 */
function tidyStep(rough: number, correction: number): number {
  if (!(rough > 0)) return 0;
  const magnitude = 10 ** digitCount(rough);
  const notch = digitCount(rough) === 1 ? 0.1 : 0.05;
  const ratio = (Math.ceil(tidy(rough / magnitude / notch)) + correction) * notch;
  return Math.max(1, Math.ceil(tidy(ratio * magnitude)));
}

/** The ticks of a domain with no spread: whole numbers around the value. */
function singleValueTicks(value: number, count: number): number[] {
  const middleIndex = Math.floor((count - 1) / 2);
  const middle = value === 0 ? middleIndex : Math.floor(value);
  return Array.from({ length: count }, (_, i) => middle + i - middleIndex);
}

/**
 * About `count` ticks covering low–high, on a tidy step, with 0 among them whenever the
 * range spans it. The first and last tick become the axis's domain.
 */
export function niceTicks(low: number, high: number, count = 5, correction = 0): number[] {
  if (low > high) return niceTicks(high, low, count, correction).reverse();
  if (low === high) return singleValueTicks(low, count);
  const wanted = low < 0 && high > 0 ? Math.max(count, 3) : count;
  const step = tidyStep((high - low) / (wanted - 1), correction);
  let middle = 0;
  if (low > 0 || high < 0) {
    const centre = (low + high) / 2;
    middle = centre - (centre % step);
  }
  let below = Math.ceil(tidy((middle - low) / step));
  let above = Math.ceil(tidy((high - middle) / step));
  const used = below + above + 1;
  if (used > wanted) return niceTicks(low, high, count, correction + 1);
  if (high > 0) above += wanted - used;
  else below += wanted - used;
  return Array.from({ length: below + above + 1 }, (_, i) => tidy(middle + (i - below) * step));
}

/** About `count` whole-number ticks inside a fixed domain, always ending on its top. */
export function fixedDomainTicks(low: number, high: number, count = 5): number[] {
  if (low > high) return fixedDomainTicks(high, low, count).reverse();
  if (low === high) return [low];
  const step = tidyStep((high - low) / (Math.max(count, 2) - 1), 0);
  const ticks: number[] = [];
  for (let value = low; value < high; value += step) ticks.push(Math.round(value));
  if (ticks.at(-1) !== Math.round(high)) ticks.push(Math.round(high));
  return ticks;
}

export interface ValueAxis {
  domain: [number, number];
  ticks: number[];
}

/**
 * The value axis of a chart over `values` (data and reference lines). A fixed domain
 * still grows to show every value, so no mark is cut off; otherwise the axis runs from 0
 * (or the lowest value below it) to the tidy tick above the highest value.
 */
export function valueAxis(fixed: [number, number] | null, values: readonly (number | null)[]): ValueAxis {
  let low = fixed ? Math.min(...fixed) : 0;
  let high = fixed ? Math.max(...fixed) : 0;
  for (const value of values) {
    if (value === null) continue;
    if (value < low) low = value;
    if (value > high) high = value;
  }
  if (fixed) return { domain: [low, high], ticks: fixedDomainTicks(low, high) };
  const ticks = niceTicks(low, high);
  return { domain: [ticks[0] ?? low, ticks.at(-1) ?? high], ticks };
}
