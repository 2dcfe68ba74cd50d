import { describe, expect, it } from "vitest";
import {
  ageInDays,
  elapsed,
  isOverdue,
  isSoon,
  longDate,
  money,
  relativeDay,
  shortDate,
  timeAgo,
  timeOfDay,
  timeUntil,
} from "./displayFormats";

const zone = "America/Chicago";
// Wednesday 2026-03-04, 09:00 in Chicago.
const now = new Date("2026-03-04T15:00:00Z");
const clock = { now, zone };
const ago = (ms: number) => new Date(now.getTime() - ms).toISOString();
const ahead = (ms: number) => new Date(now.getTime() + ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe("relative day", () => {
  it.each([
    ["2026-03-04T05:59:00Z", "Yesterday"], // 23:59 the evening before, in Chicago
    ["2026-03-04T06:00:00Z", "Today"],
    ["2026-03-05T05:59:00Z", "Today"], // late the same evening in Chicago, already tomorrow in UTC
    ["2026-03-05T15:00:00Z", "Tomorrow"],
    ["2026-03-06T15:00:00Z", "Fri"],
    ["2026-03-10T15:00:00Z", "Tue"],
    ["2026-03-11T15:00:00Z", "Mar 11th"],
    ["2026-03-12T15:00:00Z", "Mar 12th"],
    ["2026-03-13T15:00:00Z", "Mar 13th"],
    ["2026-03-01T15:00:00Z", "Mar 1st"],
    ["2026-03-22T15:00:00Z", "Mar 22nd"],
    ["2026-03-23T15:00:00Z", "Mar 23rd"],
    ["2026-02-28T15:00:00Z", "Feb 28th"],
    ["not a date", ""],
  ])("%s is %s", (value, expected) => {
    expect(relativeDay(value, clock)).toBe(expected);
  });

  it("counts calendar days across the spring-forward night", () => {
    const saturdayNight = new Date("2026-03-08T04:30:00Z"); // Sat 22:30 CST
    expect(relativeDay("2026-03-08T05:30:00Z", { now: saturdayNight, zone })).toBe("Today"); // Sat 23:30 CST
    expect(relativeDay("2026-03-08T06:30:00Z", { now: saturdayNight, zone })).toBe("Tomorrow"); // Sun 00:30 CST
    expect(relativeDay("2026-03-09T04:30:00Z", { now: saturdayNight, zone })).toBe("Tomorrow"); // Sun 23:30 CDT
    expect(relativeDay("2026-03-09T05:30:00Z", { now: saturdayNight, zone })).toBe("Mon");
  });
});

describe("dates and times", () => {
  it.each([
    ["2026-03-07T16:05:00Z", "en-US", "10:05 AM"],
    ["2026-03-07T16:05:00Z", "de-DE", "10:05"],
    ["2026-07-07T04:05:00Z", "en-GB", "23:05"],
  ])("time of day of %s in %s is %s", (value, locale, expected) => {
    expect(timeOfDay(value, { zone, locale })).toBe(expected);
  });

  it.each([
    ["2026-03-07T16:05:00Z", "Mar 7", "03/07/2026"],
    ["2026-01-01T05:00:00Z", "Dec 31", "12/31/2025"],
  ])("%s: short %s, long %s", (value, short, long) => {
    expect(shortDate(value, { zone })).toBe(short);
    expect(longDate(value, { zone })).toBe(long);
  });

  it.each([
    [null, "—"],
    [undefined, "—"],
    ["", "—"],
    ["next Tuesday", "next Tuesday"],
  ])("long date of %j is %s", (value, expected) => {
    expect(longDate(value, { zone })).toBe(expected);
  });
});

describe("money", () => {
  it.each([
    [1234.5, "$1,234.50"],
    [0, "$0.00"],
    ["19.999", "$20.00"],
    [-5, "$-5.00"],
    [1e6, "$1,000,000.00"],
    [null, "—"],
    ["", "—"],
    ["abc", "—"],
    [Number.NaN, "—"],
    [{}, "—"],
  ])("%j is %s", (value, expected) => {
    expect(money(value)).toBe(expected);
  });
});

describe("durations", () => {
  it.each([
    [ahead(HOUR), "Today"],
    [ago(0), "Today"],
    [ago(DAY - MIN), "Today"],
    [ago(DAY), "1d"],
    [ago(40 * DAY + HOUR), "40d"],
  ])("age of %s is %s", (value, expected) => {
    expect(ageInDays(value, { now })).toBe(expected);
  });

  it.each([
    [ago(59_999), "now"],
    [ago(MIN), "1m"],
    [ago(59 * MIN + 59_000), "59m"],
    [ago(HOUR), "1h"],
    [ago(23 * HOUR + 59 * MIN), "23h"],
    [ago(DAY), "1d"],
    [ago(9 * DAY + 23 * HOUR), "9d"],
    [ahead(MIN), ""],
    ["garbage", ""],
  ])("time ago of %s is %s", (value, expected) => {
    expect(timeAgo(value, { now })).toBe(expected);
  });

  it.each([
    [ahead(0), "0m"],
    [ahead(45 * MIN + 59_000), "45m"],
    [ahead(HOUR), "1h"],
    [ahead(2 * HOUR + 59 * MIN), "2.9h"], // cut, not rounded to 3
    [ahead(2 * HOUR + 30 * MIN), "2.5h"],
    [ahead(DAY + HOUR), "1d"],
    [ago(10 * MIN), "-10m"],
    [ago(90 * MIN), "-1.5h"],
    [ago(3 * DAY), "-3d"],
    ["garbage", ""],
  ])("time until %s is %s", (value, expected) => {
    expect(timeUntil(value, { now })).toBe(expected);
  });

  it.each([
    [ago(30_000), "Now"],
    [ahead(HOUR), "Now"],
    [ago(MIN), "1 min"],
    [ago(2 * MIN), "2 mins"],
    [ago(59 * MIN), "59 mins"],
    [ago(HOUR), "1.0 hours"],
    [ago(150 * MIN), "2.5 hours"],
    [ago(DAY), "1.0 days"],
    [ago(3 * DAY + 12 * HOUR), "3.5 days"],
  ])("elapsed since %s is %s", (value, expected) => {
    expect(elapsed(value, { now })).toBe(expected);
  });

  it.each([
    [ago(1000), true, false],
    [ahead(1000), false, true],
    [ahead(30 * MIN), false, true],
    [ahead(30 * MIN + 1000), false, false],
    ["garbage", false, false],
    [null, false, false],
  ])("%s: overdue %s, soon %s", (value, overdue, soon) => {
    expect(isOverdue(value, { now })).toBe(overdue);
    expect(isSoon(value, { now })).toBe(soon);
  });
});
