import { describe, expect, it } from "vitest";
import {
  clockZone,
  nextZone,
  PICKER_ZONES,
  pickerInstant,
  pickerPartsOf,
  pickerZone,
  type WallTime,
  wallTimeToInstant,
  zonedDateTimeText,
} from "./zoneTime";

const iso = (date: Date) => date.toISOString().replace(".000", "");

const formatters = new Map<string, Intl.DateTimeFormat>();

/** What the zone's clocks show at an instant, as milliseconds of the same wall time read as UTC. */
function wallAsUtc(ms: number, zone: string): number {
  let formatter = formatters.get(zone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat("en-US", {
      timeZone: clockZone(zone),
      hourCycle: "h23",
      year: "numeric",
      month: "numeric",
      day: "numeric",
      hour: "numeric",
      minute: "numeric",
    });
    formatters.set(zone, formatter);
  }
  const parts = formatter.formatToParts(new Date(ms));
  const part = (type: string) => Number(parts.find((entry) => entry.type === type)?.value);
  return Date.UTC(part("year"), part("month") - 1, part("day"), part("hour"), part("minute"));
}

/**
 * The two-pass offset correction as first written down: read the wall time as UTC (f),
 * shift by the offset seen there (h), and when h does not show f, shift f once more.
 */
function twoPass(wall: WallTime, zone: string): number {
  const f = Date.UTC(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute);
  const h = f + (f - wallAsUtc(f, zone));
  const shown = wallAsUtc(h, zone);
  return shown === f ? h : f + (f - shown);
}

describe("a wall time in a zone becomes the instant that shows it there", () => {
  it.each([
    [{ year: 2026, month: 3, day: 7, hour: 10, minute: 0 }, "America/Chicago", "2026-03-07T16:00:00Z"],
    [{ year: 2026, month: 3, day: 8, hour: 10, minute: 0 }, "America/New_York", "2026-03-08T14:00:00Z"],
    [{ year: 2026, month: 3, day: 8, hour: 1, minute: 45 }, "America/New_York", "2026-03-08T06:45:00Z"],
    [{ year: 2026, month: 3, day: 8, hour: 3, minute: 0 }, "America/New_York", "2026-03-08T07:00:00Z"],
    [{ year: 2026, month: 11, day: 1, hour: 10, minute: 0 }, "America/New_York", "2026-11-01T15:00:00Z"],
    // Clocks go back: 1:30 happens twice; the first (still daylight time) is meant.
    [{ year: 2026, month: 11, day: 1, hour: 1, minute: 30 }, "America/New_York", "2026-11-01T05:30:00Z"],
    [{ year: 2026, month: 7, day: 1, hour: 9, minute: 15 }, "America/Honolulu", "2026-07-01T19:15:00Z"],
    [{ year: 2026, month: 3, day: 7, hour: 23, minute: 45 }, "America/Los_Angeles", "2026-03-08T07:45:00Z"],
    [{ year: 2026, month: 12, day: 31, hour: 22, minute: 0 }, "America/Anchorage", "2027-01-01T07:00:00Z"],
  ])("%j in %s is %s", (wall, zone, expected) => {
    expect(iso(wallTimeToInstant(wall, zone))).toBe(expected);
  });

  it("shows every quarter hour of both change days in every zone, and agrees with the two-pass correction wherever that shows it too", () => {
    const days = [
      { year: 2026, month: 3, day: 8 },
      { year: 2026, month: 11, day: 1 },
    ];
    let agreed = 0;
    for (const { zone } of PICKER_ZONES)
      for (const day of days)
        for (let minutes = 0; minutes < 24 * 60; minutes += 15) {
          const wall = { ...day, hour: Math.floor(minutes / 60), minute: minutes % 60 };
          const wanted = Date.UTC(day.year, day.month - 1, day.day, wall.hour, wall.minute);
          const instant = wallTimeToInstant(wall, zone).getTime();
          const skipped = wall.hour === 2 && day.month === 3 && zone !== "America/Honolulu";
          expect([zone, wall, wallAsUtc(instant, zone)]).toEqual([
            zone,
            wall,
            wanted + (skipped ? 3_600_000 : 0),
          ]);
          const reference = twoPass(wall, zone);
          if (wallAsUtc(reference, zone) === wanted) {
            expect([zone, wall, instant]).toEqual([zone, wall, reference]);
            agreed += 1;
          }
        }
    expect(agreed).toBeGreaterThan(500);
  });

  it.each([
    // In the skipped hour the time is read with the offset before the change: 2:30 is 3:30 daylight time.
    [2, 30, "2026-03-08T07:30:00Z", "2026-03-08T01:30:00Z"],
    // Just after the change the second pass, applied to the wall time, lands on the evening before.
    [4, 0, "2026-03-08T08:00:00Z", "2026-03-08T03:00:00Z"],
  ])(
    "New York, spring-forward day, %i:%i is %s (the correction as written gives %s)",
    (hour, minute, expected, written) => {
      const wall = { year: 2026, month: 3, day: 8, hour, minute };
      expect(iso(wallTimeToInstant(wall, "America/New_York"))).toBe(expected);
      expect(iso(new Date(twoPass(wall, "America/New_York")))).toBe(written);
    },
  );
});

describe("the picker's zones and clock", () => {
  it.each([
    ["America/Chicago", "America/Chicago"],
    ["America/Honolulu", "America/Honolulu"],
    ["Europe/Paris", "America/Chicago"],
    [undefined, "America/Chicago"],
  ])("configured %s starts at %s", (configured, expected) => {
    expect(pickerZone(configured)).toBe(expected);
  });

  it("cycles through the six zones and back to the first", () => {
    const seen = [];
    let zone = "America/New_York";
    for (let step = 0; step < 7; step += 1) {
      seen.push(zone);
      zone = nextZone(zone);
    }
    expect(seen).toEqual([...PICKER_ZONES.map((entry) => entry.zone), "America/New_York"]);
  });

  it.each([
    ["2026-03-07T16:07:00Z", { year: 2026, month: 3, day: 7 }, { hour: 10, minute: 0, pm: false }],
    ["2026-03-07T16:08:00Z", { year: 2026, month: 3, day: 7 }, { hour: 10, minute: 15, pm: false }],
    ["2026-03-07T16:53:00Z", { year: 2026, month: 3, day: 7 }, { hour: 11, minute: 0, pm: false }],
    ["2026-03-07T18:00:00Z", { year: 2026, month: 3, day: 7 }, { hour: 12, minute: 0, pm: true }],
    ["2026-03-08T05:53:00Z", { year: 2026, month: 3, day: 8 }, { hour: 12, minute: 0, pm: false }],
    ["2026-03-08T05:37:00Z", { year: 2026, month: 3, day: 7 }, { hour: 11, minute: 30, pm: true }],
  ])("a stored %s shows in Chicago as %j %j", (value, day, clock) => {
    expect(pickerPartsOf(new Date(value), "America/Chicago")).toEqual({ day, clock });
  });

  it("10:00 AM chosen in CT and moved to MT stores 10:00 in Denver and reads 11:00 AM CT when closed", () => {
    const day = { year: 2026, month: 3, day: 7 };
    const clock = { hour: 10, minute: 0, pm: false };
    const central = pickerInstant(day, clock, "America/Chicago");
    expect(zonedDateTimeText(central, "America/Chicago")).toBe("3/7  10:00 AM CT");
    const mountain = pickerInstant(day, clock, nextZone("America/Chicago"));
    expect(iso(mountain)).toBe("2026-03-07T17:00:00Z");
    expect(zonedDateTimeText(mountain, "America/Denver")).toBe("3/7  10:00 AM MT");
    expect(zonedDateTimeText(mountain, "America/Chicago")).toBe("3/7  11:00 AM CT");
  });

  it.each([
    ["2026-03-07T06:05:00Z", "3/7  12:05 AM CT"],
    ["2026-12-25T18:30:00Z", "12/25  12:30 PM CT"],
    ["2026-12-26T05:59:00Z", "12/25  11:59 PM CT"],
  ])("%s closed reads %s", (value, expected) => {
    expect(zonedDateTimeText(new Date(value), "America/Chicago")).toBe(expected);
  });
});
