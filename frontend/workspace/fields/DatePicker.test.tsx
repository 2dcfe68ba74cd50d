import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { FieldWidget } from "./FieldWidget";
import type { FieldSection } from "./fieldTypes";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-03-04T15:00:00Z"));
});
afterEach(() => {
  vi.useRealTimers();
});

function renderDate(value: unknown, extra: Record<string, unknown> = {}, defaultTZ = "America/Chicago") {
  const section: FieldSection = {
    section_type: "date_fragment",
    section_key: "due",
    section_label: "Due",
    ...extra,
  };
  const onChange = vi.fn();
  const props = { section, value, onChange, record: {}, readOnly: false };
  const view = renderInWorkspace(<FieldWidget {...props} />, { config: { defaultTZ } });
  return { ...view, onChange, props };
}

const calendar = () => screen.getByRole("dialog", { name: "Due calendar" });
const day = (label: string) =>
  within(calendar())
    .getAllByRole("button", { name: label })
    .find((button) => !(button as HTMLButtonElement).disabled) as HTMLElement;

// Each case drives the picker through many real clicks: more than the default 5 s on a busy machine.
describe("date picker", { timeout: 15_000 }, () => {
  it("shows the value's month in whole weeks, picks a day as its noon and closes; the same day again clears", async () => {
    const { onChange, rerender, props } = renderDate(null);
    expect(screen.getByRole("button", { name: "Due" }).textContent).toBe("—");
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    expect(within(calendar()).getByText("March 2026")).toBeTruthy();
    expect(
      within(calendar())
        .getAllByRole("columnheader")
        .map((head) => head.textContent),
    ).toEqual(["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]);
    // April's first days fill the last week and cannot be picked.
    expect(
      within(calendar())
        .getAllByRole("button", { name: "1" })
        .map((b) => (b as HTMLButtonElement).disabled),
    ).toEqual([false, true]);
    expect(day("4").className).toContain("sw-calendar__day--today");

    await userEvent.click(day("15"));
    const noon = new Date(2026, 2, 15, 12).toISOString();
    expect(onChange).toHaveBeenLastCalledWith("due", noon);
    expect(screen.queryByRole("dialog")).toBeNull();

    rerender(<FieldWidget {...props} value={noon} />);
    expect(screen.getByRole("button", { name: "Due" }).textContent).toBe("03/15/2026");
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    expect(day("15").getAttribute("aria-pressed")).toBe("true");
    await userEvent.click(day("15"));
    expect(onChange).toHaveBeenLastCalledWith("due", null);
  });

  it("turns months and closes on a press outside", async () => {
    renderDate("2026-12-20T18:00:00Z");
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    expect(within(calendar()).getByText("December 2026")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Next month" }));
    expect(within(calendar()).getByText("January 2027")).toBeTruthy();
    await userEvent.click(document.body);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("10:00 AM in CT moved to MT stores 10:00 in Denver; the open picker keeps MT, the closed field reads 11:00 AM CT", async () => {
    const { onChange, rerender, props } = renderDate(null, { section_with_time: true });
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    expect((screen.getByRole("combobox", { name: "Hour" }) as HTMLSelectElement).value).toBe("10");
    expect((screen.getByRole("combobox", { name: "Minute" }) as HTMLSelectElement).value).toBe("0");
    expect(screen.getByRole("button", { name: "AM or PM" }).textContent).toBe("AM");
    expect(screen.getByRole("button", { name: "Time zone" }).textContent).toBe("CT");

    // A part changed before a day is picked does nothing.
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Hour" }), "3");
    expect(onChange).not.toHaveBeenCalled();

    await userEvent.click(day("7"));
    expect(onChange).toHaveBeenLastCalledWith("due", "2026-03-07T16:00:00.000Z");
    rerender(<FieldWidget {...props} value="2026-03-07T16:00:00.000Z" />);
    await userEvent.click(screen.getByRole("button", { name: "Time zone" }));
    expect(onChange).toHaveBeenLastCalledWith("due", "2026-03-07T17:00:00.000Z");
    rerender(<FieldWidget {...props} value="2026-03-07T17:00:00.000Z" />);
    expect(screen.getByRole("button", { name: "Time zone" }).textContent).toBe("MT");
    expect(screen.getByRole("button", { name: "Due" }).textContent).toBe("3/7  11:00 AM CT");

    await userEvent.click(screen.getByRole("button", { name: "AM or PM" }));
    expect(onChange).toHaveBeenLastCalledWith("due", "2026-03-08T05:00:00.000Z"); // 10 PM in Denver
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Minute" }), "45");
    expect(onChange).toHaveBeenLastCalledWith("due", "2026-03-08T05:45:00.000Z");
  });

  it("a reopened picker starts in the configured zone, with the stored time rounded to a quarter hour", async () => {
    renderDate("2026-03-08T14:53:00Z", { section_with_time: true }, "America/New_York");
    expect(screen.getByRole("button", { name: "Due" }).textContent).toBe("3/8  10:53 AM ET");
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    expect(screen.getByRole("button", { name: "Time zone" }).textContent).toBe("ET");
    expect((screen.getByRole("combobox", { name: "Hour" }) as HTMLSelectElement).value).toBe("11");
    expect((screen.getByRole("combobox", { name: "Minute" }) as HTMLSelectElement).value).toBe("0");
    expect(day("8").getAttribute("aria-pressed")).toBe("true");
  });

  it("a dates list with time adds one entry per choice confirmed with Add, whatever was adjusted first", async () => {
    const section: FieldSection = {
      section_type: "dates_array_fragment",
      section_key: "calls",
      section_label: "Calls",
      section_with_time: true,
    };
    const onChange = vi.fn();
    renderInWorkspace(
      <FieldWidget section={section} value={[]} onChange={onChange} record={{}} readOnly={false} />,
      { config: { defaultTZ: "America/Chicago" } },
    );
    await userEvent.click(screen.getByRole("button", { name: "Add to Calls" }));
    const picker = screen.getByRole("dialog", { name: "Add to Calls calendar" });
    const add = within(picker).getByRole("button", { name: "Add" }) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    await userEvent.click(within(picker).getByRole("button", { name: "12" }));
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Hour" }), "2");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Minute" }), "30");
    await userEvent.click(screen.getByRole("button", { name: "AM or PM" }));
    await userEvent.click(screen.getByRole("button", { name: "Time zone" }));
    expect(onChange).not.toHaveBeenCalled();
    await userEvent.click(add);
    // 2:30 PM in Denver (MT, daylight time by then) on March 12th.
    expect(onChange.mock.calls).toEqual([["calls", ["2026-03-12T20:30:00.000Z"]]]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("Escape closes an open picker and is handled there, not by what holds it", async () => {
    renderDate(null);
    const outer = vi.fn();
    const holder = (event: KeyboardEvent) => !event.defaultPrevented && outer();
    window.addEventListener("keydown", holder);
    await userEvent.click(screen.getByRole("button", { name: "Due" }));
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(outer).not.toHaveBeenCalled();
    await userEvent.keyboard("{Escape}");
    expect(outer).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", holder);
  });

  it("a dates list adds a picked day unless one lies within a minute, and removes rows", async () => {
    const section: FieldSection = {
      section_type: "dates_array_fragment",
      section_key: "dates",
      section_label: "Dates",
    };
    const onChange = vi.fn();
    const existing = new Date(2026, 2, 10, 12).toISOString();
    renderInWorkspace(
      <FieldWidget section={section} value={[existing]} onChange={onChange} record={{}} readOnly={false} />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Add to Dates" }));
    expect(screen.getByRole("button", { name: "Add to Dates" }).textContent).toBe("Select a time to add");
    await userEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "10" }));
    expect(onChange).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Add to Dates" }));
    await userEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "11" }));
    expect(onChange).toHaveBeenLastCalledWith("dates", [existing, new Date(2026, 2, 11, 12).toISOString()]);
    await userEvent.click(screen.getByRole("button", { name: "Remove Tue" }));
    expect(onChange).toHaveBeenLastCalledWith("dates", []);
  });
});
