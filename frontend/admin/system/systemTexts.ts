// The texts of the System page's figures.

const numberOf = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

/** Bytes: "—" when missing; B, then KB and MB with one decimal, then GB with two. */
export function bytesText(value: unknown): string {
  const bytes = numberOf(value);
  if (bytes === undefined) return "—";
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 ** 2) return `${(bytes / 1024).toFixed(1)} KB`;
  if (bytes < 1024 ** 3) return `${(bytes / 1024 ** 2).toFixed(1)} MB`;
  return `${(bytes / 1024 ** 3).toFixed(2)} GB`;
}

export function gigabytesText(value: unknown): string {
  const bytes = numberOf(value);
  return bytes === undefined ? "—" : `${(bytes / 1024 ** 3).toFixed(2)} GB`;
}

export function terabytesText(value: unknown): string {
  const bytes = numberOf(value);
  return bytes === undefined ? "—" : `${(bytes / 1024 ** 4).toFixed(2)} TB`;
}

/** A local date and time with two-digit parts; "—" when missing or invalid. */
export function dateText(value: unknown): string {
  if (typeof value !== "string" && typeof value !== "number") return "—";
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return "—";
  return date.toLocaleString(undefined, {
    year: "2-digit",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
  });
}
