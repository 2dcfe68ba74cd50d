/** One hovered entry: a series value at the hovered category, or a treemap item. */
export interface TooltipEntry {
  name?: unknown;
  value?: unknown;
  dataKey?: unknown;
  color?: string;
  fill?: string;
  stroke?: string;
  /** The data record behind the entry. */
  payload?: unknown;
}

export type TooltipMode = "auto" | "node" | "multi" | "single";

export interface TooltipInput {
  active?: boolean;
  payload?: readonly TooltipEntry[];
  label?: unknown;
  title?: string;
  mode?: TooltipMode;
  sort?: "desc" | "none";
}

export interface TooltipRow {
  /** The entry's place among the hovered series: names alone may repeat. */
  series: number;
  name: string;
  value: number;
  color: string | undefined;
}

export type TooltipContent =
  | { kind: "rows"; title: string | undefined; rows: TooltipRow[] }
  | { kind: "value"; title: string | undefined; value: number };

function text(value: unknown): string | undefined {
  if (typeof value === "string") return value;
  if (typeof value === "number") return String(value);
  return undefined;
}

function record(entry: TooltipEntry): Record<string, unknown> | undefined {
  const payload = entry.payload;
  return typeof payload === "object" && payload !== null ? (payload as Record<string, unknown>) : undefined;
}

/** A tree node: its record has a text name and a number or text value. */
function isNode(entry: TooltipEntry): boolean {
  const data = record(entry);
  return typeof data?.name === "string" && (typeof data.value === "number" || typeof data.value === "string");
}

function resolveMode(mode: TooltipMode, entries: readonly TooltipEntry[]): Exclude<TooltipMode, "auto"> {
  if (mode !== "auto") return mode;
  const first = entries[0];
  if (first && isNode(first)) return "node";
  return entries.length > 1 ? "multi" : "single";
}

/** What the shared chart tooltip shows, or null when it shows nothing. */
export function tooltipContent(input: TooltipInput): TooltipContent | null {
  const entries = input.payload ?? [];
  const first = entries[0];
  if (!input.active || !first) return null;
  const label = text(input.label);

  switch (resolveMode(input.mode ?? "auto", entries)) {
    case "node": {
      const data = record(first);
      return { kind: "value", title: input.title ?? text(data?.name) ?? label, value: Number(data?.value) };
    }
    case "multi": {
      const rows: TooltipRow[] = entries.flatMap((entry, series) =>
        typeof entry.value === "number"
          ? [
              {
                series,
                name: text(entry.name) ?? text(entry.dataKey) ?? "Series",
                value: entry.value,
                color: entry.color ?? entry.fill ?? entry.stroke,
              },
            ]
          : [],
      );
      if ((input.sort ?? "desc") === "desc") rows.sort((a, b) => b.value - a.value);
      return { kind: "rows", title: input.title ?? label, rows };
    }
    case "single":
      return { kind: "value", title: input.title ?? label, value: Number(first.value) };
  }
}
