import { TZDate } from "@date-fns/tz";

// Wall-clock times in the six zones the time picker offers, and the instants they name.

export const PICKER_ZONES = [
  { zone: "America/New_York", label: "ET" },
  { zone: "America/Chicago", label: "CT" },
  { zone: "America/Denver", label: "MT" },
  { zone: "America/Los_Angeles", label: "PT" },
  { zone: "America/Anchorage", label: "AKT" },
  // The picker has always named Hawaii "America/Honolulu", which the zone database does not
  // know (it is "Pacific/Honolulu"); the name stays, the clock is read from the real zone.
  { zone: "America/Honolulu", label: "HT", clock: "Pacific/Honolulu" },
] as const;

/** The zone database's name for a picker zone. */
export function clockZone(zone: string): string {
  const entry = PICKER_ZONES.find((candidate) => candidate.zone === zone);
  return entry && "clock" in entry ? entry.clock : zone;
}

const FALLBACK_ZONE = "America/Chicago";

/** The configured zone when the picker offers it, else Chicago. */
export function pickerZone(configured: string | undefined): string {
  return PICKER_ZONES.some((entry) => entry.zone === configured) ? (configured as string) : FALLBACK_ZONE;
}

/** The zone after this one in the picker's cycle (after the last comes the first). */
export function nextZone(zone: string): string {
  const index = PICKER_ZONES.findIndex((entry) => entry.zone === zone);
  return (PICKER_ZONES[(index + 1) % PICKER_ZONES.length] ?? PICKER_ZONES[0]).zone;
}

export function zoneLabel(zone: string): string {
  return PICKER_ZONES.find((entry) => entry.zone === zone)?.label ?? zone;
}

/** A calendar day: month 1 to 12. */
export interface CalendarDay {
  year: number;
  month: number;
  day: number;
}

/** A wall-clock time on a calendar day: hour 0 to 23. */
export interface WallTime extends CalendarDay {
  hour: number;
  minute: number;
}

/**
 * The instant at which the zone's clocks show this wall time. A time that occurs twice
 * (clocks going back) is its first occurrence; one that never occurs (clocks going
 * forward) is read with the offset before the change, so it lands that gap later. This
 * is what correcting a first guess of the offset by a second pass gives, except that the
 * zone library also gets the hours after a change right, where a guess taken from the
 * previous day's offset needs its correction applied to the guess, not to the wall time.
 */
export function wallTimeToInstant(wall: WallTime, zone: string): Date {
  const zoned = new TZDate(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, clockZone(zone));
  return new Date(zoned.getTime());
}

/** What the zone's clocks show at the instant. */
export function instantToWallTime(instant: Date, zone: string): WallTime {
  const zoned = new TZDate(instant.getTime(), clockZone(zone));
  return {
    year: zoned.getFullYear(),
    month: zoned.getMonth() + 1,
    day: zoned.getDate(),
    hour: zoned.getHours(),
    minute: zoned.getMinutes(),
  };
}

/** The picker's clock: hour 1 to 12, a quarter-hour minute and AM/PM. */
export interface ClockParts {
  hour: number;
  minute: number;
  pm: boolean;
}

export const DEFAULT_CLOCK: ClockParts = { hour: 10, minute: 0, pm: false };
const QUARTER = 15 * 60_000;

export function toHour24({ hour, pm }: ClockParts): number {
  return (hour % 12) + (pm ? 12 : 0);
}

function toClock(hour24: number, minute: number): ClockParts {
  return { hour: hour24 % 12 === 0 ? 12 : hour24 % 12, minute, pm: hour24 >= 12 };
}

/**
 * The day and clock the picker shows for a stored instant in a zone. The instant is
 * rounded to the nearest quarter hour first, so 10:53 reads 11:00 (and 23:53 the next
 * day's 12:00 AM) rather than losing the carried hour.
 */
export function pickerPartsOf(instant: Date, zone: string): { day: CalendarDay; clock: ClockParts } {
  const rounded = new Date(Math.round(instant.getTime() / QUARTER) * QUARTER);
  const wall = instantToWallTime(rounded, zone);
  return {
    day: { year: wall.year, month: wall.month, day: wall.day },
    clock: toClock(wall.hour, wall.minute),
  };
}

/** The instant of the clock's time on that day in the zone. */
export function pickerInstant(day: CalendarDay, clock: ClockParts, zone: string): Date {
  return wallTimeToInstant({ ...day, hour: toHour24(clock), minute: clock.minute }, zone);
}

/** "3/7  10:00 AM CT": the instant in the zone, month and day without leading zeros. */
export function zonedDateTimeText(instant: Date, zone: string): string {
  const wall = instantToWallTime(instant, zone);
  const clock = toClock(wall.hour, wall.minute);
  const minute = String(wall.minute).padStart(2, "0");
  return `${wall.month}/${wall.day}  ${clock.hour}:${minute} ${clock.pm ? "PM" : "AM"} ${zoneLabel(zone)}`;
}
