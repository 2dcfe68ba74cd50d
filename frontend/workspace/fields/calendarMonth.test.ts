import { describe, expect, it } from "vitest";
import { monthTitle, monthWeeks, shiftMonth } from "./calendarMonth";

const days = (weeks: ReturnType<typeof monthWeeks>) =>
  weeks.map((week) => week.map((cell) => (cell.inMonth ? cell.day : -cell.day)));

describe("a calendar month", () => {
  it("fills whole weeks with the neighbouring months' days", () => {
    // March 2026 starts on a Sunday and ends on a Tuesday.
    const march = days(monthWeeks({ year: 2026, month: 3 }));
    expect(march[0]).toEqual([1, 2, 3, 4, 5, 6, 7]);
    expect(march[4]).toEqual([29, 30, 31, -1, -2, -3, -4]);
    expect(march).toHaveLength(5);
    // February 2027 starts on a Monday: one leading day of January.
    expect(days(monthWeeks({ year: 2027, month: 2 }))[0]).toEqual([-31, 1, 2, 3, 4, 5, 6]);
    // February 2026 is exactly four weeks.
    expect(monthWeeks({ year: 2026, month: 2 })).toHaveLength(4);
  });

  it.each([
    [{ year: 2026, month: 12 }, 1, { year: 2027, month: 1 }, "January 2027"],
    [{ year: 2026, month: 1 }, -1, { year: 2025, month: 12 }, "December 2025"],
    [{ year: 2026, month: 5 }, 0, { year: 2026, month: 5 }, "May 2026"],
  ])("%j moved by %i is %j", (month, step, expected, title) => {
    expect(shiftMonth(month, step)).toEqual(expected);
    expect(monthTitle(shiftMonth(month, step))).toBe(title);
  });
});
