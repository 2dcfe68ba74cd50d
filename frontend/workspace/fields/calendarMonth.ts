import type { CalendarDay } from "./zoneTime";

export interface CalendarCell extends CalendarDay {
  inMonth: boolean;
}

const MONTH_NAMES = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
];

export const WEEKDAY_HEADS = ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"];

export function monthTitle({ year, month }: { year: number; month: number }): string {
  return `${MONTH_NAMES[month - 1]} ${year}`;
}

/** The month moved by `step` months. */
export function shiftMonth({ year, month }: { year: number; month: number }, step: number) {
  const index = year * 12 + (month - 1) + step;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

const dayOf = (date: Date): CalendarDay => ({
  year: date.getUTCFullYear(),
  month: date.getUTCMonth() + 1,
  day: date.getUTCDate(),
});

/** Whole weeks, Sunday first, covering the month, with the neighbouring months' days filling the edges. */
export function monthWeeks({ year, month }: { year: number; month: number }): CalendarCell[][] {
  const first = new Date(Date.UTC(year, month - 1, 1));
  const daysInMonth = new Date(Date.UTC(year, month, 0)).getUTCDate();
  const lead = first.getUTCDay();
  const count = Math.ceil((lead + daysInMonth) / 7) * 7;
  const cells = Array.from({ length: count }, (_, index) => {
    const day = dayOf(new Date(Date.UTC(year, month - 1, 1 - lead + index)));
    return { ...day, inMonth: day.month === month };
  });
  return Array.from({ length: count / 7 }, (_, week) => cells.slice(week * 7, week * 7 + 7));
}

export const sameDay = (a: CalendarDay | undefined, b: CalendarDay | undefined) =>
  a !== undefined && b !== undefined && a.year === b.year && a.month === b.month && a.day === b.day;

/** The day the local clock shows at the instant. */
export const localDayOf = (date: Date): CalendarDay => ({
  year: date.getFullYear(),
  month: date.getMonth() + 1,
  day: date.getDate(),
});
