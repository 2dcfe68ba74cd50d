import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { HeaderMenu } from "./HeaderMenu";
import { headerMenuEntries, popoverPlacement } from "./headerMenuEntries";

const items = [
  { header_menu_type: "menu_report", header_menu_value: "order_sheet", header_menu_label: "Order sheet" },
  { header_menu_type: "menu_break" },
  {
    header_menu_type: "menu_fetch_id",
    header_menu_value: "invoice",
    header_menu_label: "New invoice",
    header_menu_defaults: { invoice_order: "$_id" },
  },
  { header_menu_type: "menu_fetch_id", header_menu_value: "note", header_menu_label: "New note" },
  { header_menu_type: "toggle_inactive", header_menu_labels: { active: "Remove", inactive: "Restore" } },
  { header_menu_type: "something_else", header_menu_label: "Never shown" },
];
const footerItems = [
  { key: "snapshots", label: "Snapshots" },
  { key: "lock", label: "Lock" },
];

const shown = (entries: ReturnType<typeof headerMenuEntries>) =>
  entries.map((entry) => (entry.kind === "break" ? "---" : entry.label));

describe("header menu entries", () => {
  it.each([
    [
      "the schema's entries by type",
      { inactive: false, readonly: false, footerItems: [] },
      ["Order sheet", "---", "New invoice", "New note", "Remove"],
    ],
    [
      "an inactive record's toggle",
      { inactive: true, readonly: false, footerItems: [] },
      ["Order sheet", "---", "New invoice", "New note", "Restore"],
    ],
    [
      "a separator before footer items",
      { inactive: false, readonly: false, footerItems },
      ["Order sheet", "---", "New invoice", "New note", "Remove", "---", "Snapshots", "Lock"],
    ],
    [
      "only footer items in a read-only box",
      { inactive: false, readonly: true, footerItems },
      ["Snapshots", "Lock"],
    ],
    [
      "nothing in a read-only box without footer items",
      { inactive: false, readonly: true, footerItems: [] },
      [],
    ],
  ])("%s", (_name, options, expected) => {
    expect(shown(headerMenuEntries(items, options))).toEqual(expected);
  });

  it("maps each entry to what choosing it does", () => {
    const choices = headerMenuEntries(items, { inactive: false, readonly: false, footerItems }).flatMap(
      (entry) => (entry.kind === "item" ? [entry.choice] : []),
    );
    expect(choices).toEqual([
      { kind: "report", reportName: "order_sheet", label: "Order sheet" },
      {
        kind: "action",
        action: { type: "fetch_id", entity: "invoice", defaults: { invoice_order: "$_id" } },
      },
      { kind: "action", action: { type: "fetch_id", entity: "note", defaults: {} } },
      { kind: "action", action: { type: "toggle_inactive" } },
      { kind: "overlay", key: "snapshots" },
      { kind: "overlay", key: "lock" },
    ]);
  });

  it.each([
    ["down", "right", { top: "calc(100% + 2px)", minWidth: 160, right: 0 }],
    ["down", "left", { top: "calc(100% + 2px)", minWidth: 160, left: 0 }],
    ["up", "left", { bottom: "calc(100% + 8px)", minWidth: 140, left: 0 }],
  ] as const)("opening %s, aligned %s, sits at %o", (placement, align, expected) => {
    expect(popoverPlacement(placement, align)).toEqual(expected);
  });
});

describe("HeaderMenu", () => {
  it("closes when an entry is chosen and runs it; reports each opening", () => {
    const onAction = vi.fn();
    const onOpenReport = vi.fn();
    const onSelectOverlay = vi.fn();
    const onOpen = vi.fn();
    render(
      <HeaderMenu
        headerMenu={items}
        inactive={false}
        onAction={onAction}
        onOpenReport={onOpenReport}
        footerItems={footerItems}
        onSelectOverlay={onSelectOverlay}
        onOpen={onOpen}
      />,
    );
    const choose = (name: string) => {
      fireEvent.click(screen.getByRole("button", { name: "menu" }));
      const item = screen.getByRole("menuitem", { name });
      fireEvent.click(item);
      expect(screen.queryByRole("menu")).toBeNull();
    };
    choose("Order sheet");
    choose("New invoice");
    choose("Lock");
    expect(onOpenReport).toHaveBeenCalledWith("order_sheet", "Order sheet");
    expect(onAction).toHaveBeenCalledWith({
      type: "fetch_id",
      entity: "invoice",
      defaults: { invoice_order: "$_id" },
    });
    expect(onSelectOverlay).toHaveBeenCalledWith("lock");
    expect(onOpen).toHaveBeenCalledTimes(3);
  });

  it("closes on a press outside; a second click on the button closes it without reporting an opening", () => {
    const onOpen = vi.fn();
    render(<HeaderMenu headerMenu={items} inactive={false} onOpen={onOpen} variant="dots" />);
    const button = screen.getByRole("button", { name: "menu" });
    expect(button.textContent).toBe("⋯");
    fireEvent.click(button);
    fireEvent.click(button);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(button);
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(onOpen).toHaveBeenCalledTimes(2);
  });

  it("is not shown without entries it knows", () => {
    render(<HeaderMenu headerMenu={[items[5] ?? {}]} inactive={false} />);
    expect(screen.queryByRole("button", { name: "menu" })).toBeNull();
  });
});
