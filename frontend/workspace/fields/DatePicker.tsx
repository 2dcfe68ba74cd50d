import { useCallback, useEffect, useRef, useState } from "react";
import { useEscapeKey } from "../../foundation/ui/useEscapeKey";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import { ClosedField } from "./ClosedField";
import {
  type CalendarCell,
  localDayOf,
  monthTitle,
  monthWeeks,
  sameDay,
  shiftMonth,
  WEEKDAY_HEADS,
} from "./calendarMonth";
import { longDate, toInstant } from "./displayFormats";
import { popupClass } from "./fieldTypes";
import {
  type CalendarDay,
  type ClockParts,
  DEFAULT_CLOCK,
  nextZone,
  pickerInstant,
  pickerPartsOf,
  pickerZone,
  zonedDateTimeText,
  zoneLabel,
} from "./zoneTime";

export interface DatePickerProps {
  name: string;
  /** An ISO 8601 instant text, or none. */
  value: unknown;
  onChange: (value: string | null) => void;
  withTime?: boolean;
  /** The configured zone: the closed field shows the time there, and an opened picker starts in it. */
  defaultZone: string;
  placeholder?: string;
  layout?: unknown;
  disabled?: boolean;
  /**
   * With time: the day and time are chosen in the pop-up and reported once, by a button of
   * this label that also closes it (a list adds one entry per choice). Without it every
   * change of a part is reported at once.
   */
  confirmLabel?: string;
}

const HOURS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12];
const MINUTES = [0, 15, 30, 45];

/** A day without a time stands for noon of that day on the user's clock. */
const noonOf = (day: CalendarDay) => new Date(day.year, day.month - 1, day.day, 12).toISOString();

interface OpenState {
  zone: string;
  day: CalendarDay | undefined;
  clock: ClockParts;
}

function monthShown(instant: Date | undefined) {
  const day = localDayOf(instant ?? new Date());
  return { year: day.year, month: day.month };
}

/** A calendar pop-up for a date, and with `withTime` an hour, quarter-hour minute, AM/PM and one of six zones. */
export function DatePicker({
  name,
  value,
  onChange,
  withTime = false,
  defaultZone,
  placeholder = "—",
  layout,
  disabled = false,
  confirmLabel,
}: DatePickerProps) {
  const instant = toInstant(value);
  const closedZone = pickerZone(defaultZone);
  const [open, setOpen] = useState<OpenState | null>(null);
  const [month, setMonth] = useState(() => monthShown(instant));
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(null), []);
  useOutsidePress(root, open !== null, close);
  useEscapeKey(open !== null, close);
  const reportsEachPart = !confirmLabel;

  const instantTime = instant?.getTime();
  // The calendar turns to the value's month whenever the value changes.
  useEffect(() => {
    setMonth(monthShown(instantTime === undefined ? undefined : new Date(instantTime)));
  }, [instantTime]);

  const openPicker = () => {
    const zone = pickerZone(defaultZone);
    const parts = instant && withTime ? pickerPartsOf(instant, zone) : undefined;
    setOpen({ zone, day: parts?.day, clock: parts?.clock ?? DEFAULT_CLOCK });
  };

  const chosenDay = withTime ? open?.day : instant ? localDayOf(instant) : undefined;

  const pickDay = (cell: CalendarCell) => {
    if (!open) return;
    const day = { year: cell.year, month: cell.month, day: cell.day };
    if (sameDay(day, chosenDay)) {
      if (reportsEachPart || !withTime) onChange(null);
      if (withTime) setOpen({ ...open, day: undefined });
      else setOpen(null);
      return;
    }
    if (!withTime) {
      onChange(noonOf(day));
      setOpen(null);
      return;
    }
    setOpen({ ...open, day });
    if (reportsEachPart) onChange(pickerInstant(day, open.clock, open.zone).toISOString());
  };

  const change = (next: Partial<OpenState>) => {
    if (!open?.day) return;
    const state = { ...open, ...next };
    setOpen(state);
    if (reportsEachPart && state.day)
      onChange(pickerInstant(state.day, state.clock, state.zone).toISOString());
  };

  const confirm = () => {
    if (!open?.day) return;
    onChange(pickerInstant(open.day, open.clock, open.zone).toISOString());
    setOpen(null);
  };

  const closedText = instant
    ? withTime
      ? zonedDateTimeText(instant, closedZone)
      : longDate(instant)
    : undefined;
  const today = localDayOf(new Date());

  return (
    <div className="sw-date" ref={root}>
      <ClosedField
        name={name}
        popup="dialog"
        open={open !== null}
        disabled={disabled}
        onToggle={() => (open ? setOpen(null) : openPicker())}
        onClear={instant ? () => onChange(null) : undefined}
      >
        {closedText ?? <span className="sw-placeholder">{placeholder}</span>}
      </ClosedField>
      {open && (
        <div className={`${popupClass(layout)} sw-calendar`} role="dialog" aria-label={`${name} calendar`}>
          <div className="sw-calendar__head">
            <button type="button" aria-label="Previous month" onClick={() => setMonth(shiftMonth(month, -1))}>
              ‹
            </button>
            <span className="sw-calendar__title">{monthTitle(month)}</span>
            <button type="button" aria-label="Next month" onClick={() => setMonth(shiftMonth(month, 1))}>
              ›
            </button>
          </div>
          <table className="sw-calendar__grid">
            <thead>
              <tr>
                {WEEKDAY_HEADS.map((head) => (
                  <th key={head}>{head}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {monthWeeks(month).map((week) => (
                <tr key={week.map((cell) => cell.day).join("-")}>
                  {week.map((cell) => (
                    <td key={`${cell.month}-${cell.day}`}>
                      <button
                        type="button"
                        className={[
                          "sw-calendar__day",
                          cell.inMonth ? "" : "sw-calendar__day--outside",
                          sameDay(cell, chosenDay) ? "sw-calendar__day--chosen" : "",
                          sameDay(cell, today) ? "sw-calendar__day--today" : "",
                        ]
                          .filter(Boolean)
                          .join(" ")}
                        disabled={!cell.inMonth}
                        aria-pressed={sameDay(cell, chosenDay)}
                        onClick={() => pickDay(cell)}
                      >
                        {cell.day}
                      </button>
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
          {withTime && (
            <div className="sw-calendar__time">
              <select
                aria-label="Hour"
                value={open.clock.hour}
                onChange={(event) => change({ clock: { ...open.clock, hour: Number(event.target.value) } })}
              >
                {HOURS.map((hour) => (
                  <option key={hour} value={hour}>
                    {hour}
                  </option>
                ))}
              </select>
              <select
                aria-label="Minute"
                value={open.clock.minute}
                onChange={(event) => change({ clock: { ...open.clock, minute: Number(event.target.value) } })}
              >
                {MINUTES.map((minute) => (
                  <option key={minute} value={minute}>
                    {String(minute).padStart(2, "0")}
                  </option>
                ))}
              </select>
              <button
                type="button"
                aria-label="AM or PM"
                onClick={() => change({ clock: { ...open.clock, pm: !open.clock.pm } })}
              >
                {open.clock.pm ? "PM" : "AM"}
              </button>
              <button
                type="button"
                aria-label="Time zone"
                onClick={() => {
                  // The zone moves even before a day is picked; the instant follows once there is one.
                  const zone = nextZone(open.zone);
                  if (open.day) change({ zone });
                  else setOpen({ ...open, zone });
                }}
              >
                {zoneLabel(open.zone)}
              </button>
              {confirmLabel && (
                <button type="button" className="sw-calendar__confirm" disabled={!open.day} onClick={confirm}>
                  {confirmLabel}
                </button>
              )}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
