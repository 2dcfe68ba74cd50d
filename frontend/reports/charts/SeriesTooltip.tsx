import { ChartTooltip, type ChartTooltipProps } from "./ChartTooltip";
import type { Size } from "./cartesianGeometry";
import type { ChartRecord } from "./chartInputs";
import { type Point, TooltipLayer } from "./chartPointer";
import { type TooltipSeries, tooltipEntries } from "./tooltipEntries";

export type SeriesTooltipLook = Omit<ChartTooltipProps, "active" | "label" | "payload">;

/** The tooltip of a hovered category: its label and its value in each series. */
export function SeriesTooltip({
  pointer,
  size,
  record,
  series,
  look,
}: {
  pointer: Point;
  size: Size;
  record: ChartRecord | undefined;
  series: readonly TooltipSeries[];
  look: SeriesTooltipLook;
}) {
  return (
    <TooltipLayer pointer={pointer} size={size}>
      <ChartTooltip active label={record?.label} payload={tooltipEntries(record, series)} {...look} />
    </TooltipLayer>
  );
}
