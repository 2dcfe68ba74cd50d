import { type ChartRecord, finiteNumber } from "./chartInputs";
import type { TooltipEntry } from "./tooltipModel";

export interface TooltipSeries {
  key: string;
  name: string;
  color: string;
}

/** The hovered record's entry for each series that has a number there. */
export function tooltipEntries(
  record: ChartRecord | undefined,
  series: readonly TooltipSeries[],
): TooltipEntry[] {
  if (!record) return [];
  return series.flatMap(({ key, name, color }) => {
    const value = finiteNumber(record[key]);
    return value === null ? [] : [{ name, dataKey: key, value, color, payload: record }];
  });
}
