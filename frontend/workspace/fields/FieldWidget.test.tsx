import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { withDateAdded } from "./DatesListField";
import { FieldWidget } from "./FieldWidget";
import type { FieldSection } from "./fieldTypes";
import { locationLines } from "./LocationCard";
import { browserAddress } from "./UrlField";

const statusOptions = [
  { select_value: "open", select_label: "Open" },
  { select_value: "shipped", select_label: "Shipped" },
  { select_value: "invoiced", select_label: "Invoiced" },
];

function field(type: string, extra: Rec = {}): FieldSection {
  return { section_type: type, section_key: "field", section_label: "Field", ...extra };
}

function renderField(
  section: FieldSection,
  value: unknown,
  options: { readOnly?: boolean; record?: Rec } = {},
) {
  const onChange = vi.fn();
  const props = {
    section,
    value,
    onChange,
    record: options.record ?? { field: value },
    readOnly: options.readOnly ?? false,
  };
  const view = renderInWorkspace(<FieldWidget {...props} />, {
    config: { globalSelects: { order_status: statusOptions }, defaultTZ: "America/Chicago" },
  });
  return { ...view, onChange, props };
}

describe("read-only fields show their value as text, without editing controls", () => {
  it.each([
    ["text_fragment", {}, "Hello", "Hello"],
    ["text_fragment", {}, "", "—"],
    ["textarea_fragment", {}, "two\nlines", "two\nlines"],
    ["url_fragment", {}, "example.com", "example.com"],
    ["select_fragment", { section_global_select: "order_status" }, "shipped", "Shipped"],
    ["select_fragment", { section_global_select: "order_status" }, "lost", "lost"],
    [
      "select_fragment",
      { section_select_options: statusOptions, section_select_multi: true },
      ["open", "invoiced"],
      "Open, Invoiced",
    ],
    ["number_fragment", { section_fraction_digits: 2 }, 1234.5, "1,234.50"],
    ["number_fragment", {}, 1234.5, "1234.5"],
    ["money_fragment", { section_fraction_digits: 2 }, null, "—"],
    ["date_fragment", {}, "2026-03-07T12:00:00Z", "03/07/2026"],
    ["date_fragment", { section_with_time: true }, "in a while", "in a while"],
    ["dates_array_fragment", {}, [], "—"],
    ["toggle_fragment", {}, "true", "Yes"],
    ["toggle_fragment", {}, false, "No"],
    ["breadcrumbs_fragment", {}, [{ zone_title: "West" }, { document_number: "Z-7" }, {}], "West→Z-7→—"],
    ["breadcrumbs_fragment", {}, [], "—"],
  ])("%s %j with %j reads %j", (type, extra, value, expected) => {
    const { container } = renderField(field(type, extra), value, { readOnly: true });
    expect(container.querySelector(".sw-field__value, .sw-crumbs")?.textContent).toBe(expected);
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.queryByRole("switch")).toBeNull();
    expect(screen.queryByRole("button", { name: /Clear|Remove|Field$/ })).toBeNull();
  });

  it("a section marked read-only is read-only in an editable box", () => {
    renderField(field("text_fragment", { section_readonly: true }), "Fixed");
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByText("Fixed")).toBeTruthy();
  });

  it("a read-only dates list is a table of days and times", () => {
    const now = new Date();
    const today = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 9, 30).toISOString();
    renderField(field("dates_array_fragment", { section_with_time: true }), [today], { readOnly: true });
    const row = screen.getByRole("row");
    expect(row.textContent).toMatch(/^Today09:30/);
    expect(within(row).queryByRole("button")).toBeNull();
  });

  it("a read-only record picker shows its record's text, disabled, and keeps Open", async () => {
    const section = field("autocomplete_fragment", { section_entity: "company" });
    const { openBox } = renderField(
      section,
      { _id: "c1", document_title: "Lone Star Hardware" },
      { readOnly: true },
    );
    const box = screen.getByRole("textbox", { name: "Field" }) as HTMLInputElement;
    expect(box.disabled).toBe(true);
    expect(box.value).toBe("Lone Star Hardware");
    expect(screen.queryByRole("button", { name: "New" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Open" }));
    expect(openBox).toHaveBeenCalledWith("company", "c1");
  });

  it("a read-only location card and images have no remove control", () => {
    renderField(
      field("location_fragment"),
      { location_name: "Dock 4", location_country: "USA" },
      { readOnly: true },
    );
    expect(screen.getByText("Dock 4")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("editable fields report edits under their key", () => {
  it.each([
    ["text_fragment", "textbox", "x", "x"],
    ["textarea_fragment", "textbox", "y", "y"],
    ["url_fragment", "textbox", "z", "z"],
    ["number_fragment", "spinbutton", "7", 7],
  ])("%s: typing %j into an empty %s reports %j", async (type, role, typed, reported) => {
    const { onChange } = renderField(field(type), "");
    await userEvent.type(screen.getByRole(role, { name: "Field" }), typed);
    expect(onChange).toHaveBeenLastCalledWith("field", reported);
  });

  it("a text area has the section's rows, four by default", () => {
    renderField(field("textarea_fragment", { section_rows: 2 }), "");
    expect(screen.getByRole("textbox").getAttribute("rows")).toBe("2");
  });

  it("a number field steps by its fraction digits and reports none once emptied", async () => {
    const { onChange } = renderField(field("money_fragment", { section_fraction_digits: 2 }), 12.5);
    const input = screen.getByRole("spinbutton", { name: "Field" });
    expect(input.getAttribute("step")).toBe("0.01");
    await userEvent.clear(input);
    expect(onChange).toHaveBeenLastCalledWith("field", null);
  });

  it.each([
    [true, false],
    ["true", false],
    [false, true],
    [undefined, true],
  ])("a toggle at %j stores %j", async (value, stored) => {
    const { onChange } = renderField(field("toggle_fragment"), value);
    await userEvent.click(screen.getByRole("switch", { name: "Field" }));
    expect(onChange).toHaveBeenCalledWith("field", stored);
  });

  it("a URL field opens the address in the browser, and logs when it cannot", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    renderField(field("url_fragment"), " example.com ");
    await userEvent.click(screen.getByRole("button", { name: "Open in browser" }));
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith("UrlFragment: failed to open URL", expect.anything()),
    );
    error.mockRestore();
  });

  it("an editable location card is removed by storing none", async () => {
    const { onChange } = renderField(field("location_fragment"), { location_name: "Dock 4" });
    await userEvent.click(screen.getByRole("button", { name: "Remove Field" }));
    expect(onChange).toHaveBeenCalledWith("field", null);
  });

  it("images are described by the label and their position; none shows nothing", () => {
    const { container, rerender, props } = renderField(field("image_fragment", { section_label: "Photo" }), [
      "a.png",
      "b.png",
    ]);
    expect(screen.getAllByRole("img").map((image) => image.getAttribute("alt"))).toEqual([
      "Photo 1",
      "Photo 2",
    ]);
    rerender(<FieldWidget {...props} value={[]} />);
    expect(container.textContent).toBe("");
  });

  it("a helper button stores its value under its key", async () => {
    const section = field("breadcrumbs_fragment", {
      section_helper_button: true,
      section_button_label: "Unset",
      section_button_key: "zone_path",
      section_button_vale: [],
    });
    const { onChange } = renderField(section, []);
    await userEvent.click(screen.getByRole("button", { name: "Unset" }));
    expect(onChange).toHaveBeenCalledWith("zone_path", []);
  });
});

describe("select", () => {
  it("a single select sets the picked option and closes; the clear control sets empty text", async () => {
    const { onChange, rerender, props } = renderField(
      field("select_fragment", { section_global_select: "order_status" }),
      "",
    );
    await userEvent.click(screen.getByRole("button", { name: "Field" }));
    await userEvent.click(screen.getByRole("option", { name: "Shipped" }));
    expect(onChange).toHaveBeenLastCalledWith("field", "shipped");
    expect(screen.queryByRole("listbox")).toBeNull();
    rerender(<FieldWidget {...props} value="shipped" />);
    expect(screen.getByRole("button", { name: "Field" }).textContent).toBe("Shipped");
    await userEvent.click(screen.getByRole("button", { name: "Clear Field" }));
    expect(onChange).toHaveBeenLastCalledWith("field", "");
  });

  it("a multiple select shows one tag per value, marks the chosen and stays open while picking", async () => {
    const section = field("select_fragment", {
      section_select_options: statusOptions,
      section_select_multi: true,
    });
    const { onChange, rerender, props } = renderField(section, "open");
    expect(screen.getAllByText("Open", { selector: ".sw-tag" })).toHaveLength(1);
    await userEvent.click(screen.getByRole("button", { name: "Field" }));
    expect(screen.getByRole("option", { name: "✓Open" })).toBeTruthy();
    await userEvent.click(screen.getByRole("option", { name: "Invoiced" }));
    expect(onChange).toHaveBeenLastCalledWith("field", ["open", "invoiced"]);
    rerender(<FieldWidget {...props} value={["open", "invoiced"]} />);
    expect(screen.getByRole("listbox")).toBeTruthy();
    await userEvent.click(screen.getByRole("option", { name: "✓Open" }));
    expect(onChange).toHaveBeenLastCalledWith("field", ["invoiced"]);
    await userEvent.click(document.body);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("a record value stands for its id, and the search box filters by label or value", async () => {
    const section = field("select_fragment", {
      section_options: statusOptions,
      section_options_show_search: true,
      section_layout: "top-right",
    });
    renderField(section, { _id: "invoiced" });
    expect(screen.getByRole("button", { name: "Field" }).textContent).toBe("Invoiced");
    await userEvent.click(screen.getByRole("button", { name: "Field" }));
    expect(screen.getByRole("listbox").parentElement?.className).toBe(
      "sw-popup sw-popup--up sw-popup--right",
    );
    await userEvent.type(screen.getByPlaceholderText("Search..."), "SHIP");
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(["Shipped"]);
    await userEvent.type(screen.getByPlaceholderText("Search..."), "x");
    expect(screen.getByText("No options")).toBeTruthy();
  });

  it("a missing global list has no options", async () => {
    renderField(field("select_fragment", { section_global_select: "nothing" }), "");
    await userEvent.click(screen.getByRole("button", { name: "Field" }));
    expect(screen.getByText("No options")).toBeTruthy();
  });
});

describe("pure rules of the fields", () => {
  it.each([
    ["example.com", "https://example.com"],
    ["  HTTP://Example.com/a ", "HTTP://Example.com/a"],
    ["https://x.org", "https://x.org"],
    ["ftp://x.org", "https://ftp://x.org"],
  ])("the address of %j is %j", (value, expected) => {
    expect(browserAddress(value)).toBe(expected);
  });

  it.each([
    [
      {
        location_name: "HQ",
        location_street: "1 Main",
        location_city: "Austin",
        location_state: "TX",
        location_zipcode: "78701",
        location_country: "USA",
      },
      ["HQ", "1 Main", "Austin, TX, 78701"],
    ],
    [
      {
        location_display_name: "Head office",
        location_name: "HQ",
        location_name_2: "Floor 2",
        location_state: "ON",
        location_country: "Canada",
      },
      ["Head office", "Floor 2", "ON", "Canada"],
    ],
    [{}, []],
  ])("the lines of %j", (location, lines) => {
    expect(locationLines(location)).toEqual(lines);
  });

  it("a date within a minute of an entry is not added again", () => {
    const list = ["2026-03-07T16:00:00.000Z"];
    expect(withDateAdded(list, "2026-03-07T16:00:59.000Z")).toBe(list);
    expect(withDateAdded(list, "2026-03-07T15:59:01.000Z")).toBe(list);
    expect(withDateAdded(list, "2026-03-07T16:01:00.000Z")).toEqual([...list, "2026-03-07T16:01:00.000Z"]);
    expect(withDateAdded(list, "nonsense")).toBe(list);
  });
});
