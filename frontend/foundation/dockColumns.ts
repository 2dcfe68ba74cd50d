/** Dock capacity choices of the settings screen, in cycling order. */
export const COLUMN_CHOICES = [
  { value: 0, label: "1 Column" },
  { value: 1, label: "2 Columns" },
  { value: 2, label: "3 Columns" },
] as const;

export function columnsLabel(value: number): string {
  return COLUMN_CHOICES.find((choice) => choice.value === value)?.label ?? String(value);
}

export function nextColumns(value: number): number {
  const index = COLUMN_CHOICES.findIndex((choice) => choice.value === value);
  return (COLUMN_CHOICES[(index + 1) % COLUMN_CHOICES.length] as (typeof COLUMN_CHOICES)[number]).value;
}
