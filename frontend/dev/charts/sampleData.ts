// Sample inputs for the chart gallery, shaped as report chart blocks send them.

export const weeklyCompliance = [91, 93, 90, 94, 96, 95, 97, 96, 98, 97, 95, 98].map((value, i) => ({
  label: `W${i + 1}`,
  value,
}));

export const closeToTarget = [
  { label: "Mon", value: 96 },
  { label: "Tue", value: 97 },
  { label: "Wed", value: 96 },
];

export const skillProfile = [
  { label: "Safety", value: 86 },
  { label: "Quality", value: 72 },
  { label: "Speed", value: 64 },
  { label: "Docs", value: 91 },
  { label: "Training", value: 58 },
  { label: "Audits", value: 77 },
];

export const monthlyCounts = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug"].map((label, i) => ({
  label,
  value: [34, 41, 28, 52, 47, 39, 58, 44][i],
}));

export const stackKeys = [{ key: "open", label: "Open" }, { key: "late", label: "Late" }, "done"];

export const monthlyStatus = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"].map((label, i) => ({
  label,
  open: [12, 9, 14, 8, 11, 7][i],
  late: [4, 6, 3, 5, 2, 4][i],
  done: [30, 34, 29, 41, 38, 45][i],
}));

export const exposures = [
  { name: "Harbour depot", value: 182000 },
  { label: "Cold store", value: 0 },
  { value: 64000 },
  { name: "North yard", value: 121500 },
  { label: "Fleet", value: 88000 },
  { name: "Offices", value: 23000 },
  { name: "Retail", value: 47250 },
];

export const dailyActivity = [3, 5, 2, 8, 13, 9, 4, 0, 1, 6, 11, 7, 5, 3, 9, 12, 14, 10, 6, 4, 2, 5, 7, 3];

/** A deterministic series of `count` points for the benchmark: plausible, not random. */
export function generatedSeries(
  count: number,
): { label: string; value: number; open: number; done: number }[] {
  return Array.from({ length: count }, (_, i) => ({
    label: `P${i + 1}`,
    value: Math.round(60 + 30 * Math.sin(i / 7) + 8 * Math.cos(i / 3)),
    open: 5 + (i % 7),
    done: 10 + ((i * 3) % 11),
  }));
}
