import { formatLocaleValue } from "./chartInputs";
import { CHART_INK } from "./palette";
import { type TooltipInput, tooltipContent } from "./tooltipModel";
import "./charts.css";

export interface ChartTooltipProps extends TooltipInput {
  valueLabel?: string;
  formatValue?: (value: number) => string;
  minWidth?: number;
  density?: "normal" | "compact";
  showDot?: boolean;
}

/** Minimum width of the multi-row tooltip when none is given. */
const MULTI_MIN_WIDTH = 180;

/** The one tooltip of every chart: a titled list of series or a single value. */
export function ChartTooltip({
  valueLabel = "Value",
  formatValue = formatLocaleValue,
  minWidth,
  density = "normal",
  showDot = false,
  ...input
}: ChartTooltipProps) {
  const content = tooltipContent(input);
  if (!content) return null;
  const width = minWidth ?? (content.kind === "rows" ? MULTI_MIN_WIDTH : undefined);
  return (
    <div className={`ch-tip${density === "compact" ? " ch-tip--compact" : ""}`} style={{ minWidth: width }}>
      {content.title !== undefined && content.title !== "" && (
        <div className="ch-tip__title">{content.title}</div>
      )}
      {content.kind === "rows" ? (
        content.rows.map((row) => (
          <div className="ch-tip__row" key={row.series}>
            <span className="ch-tip__name">
              {showDot && <span className="ch-tip__dot" style={{ background: row.color ?? CHART_INK }} />}
              {row.name}
            </span>
            <span className="ch-tip__value">{formatValue(row.value)}</span>
          </div>
        ))
      ) : (
        <div className="ch-tip__line">
          <span className="ch-tip__amount">{formatValue(content.value)}</span>{" "}
          <span className="ch-tip__label">{valueLabel}</span>
        </div>
      )}
    </div>
  );
}
