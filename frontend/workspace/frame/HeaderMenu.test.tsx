import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { HeaderMenu } from "./HeaderMenu";
import { LockControl } from "./LockControl";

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

describe("HeaderMenu", () => {
  it("offers the schema's entries and closes before running the chosen one", () => {
    const onAction = vi.fn();
    const onOpenReport = vi.fn();
    const { rerender } = render(
      <HeaderMenu items={items} inactive={false} onAction={onAction} onOpenReport={onOpenReport} />,
    );
    const choose = (name: string) => {
      fireEvent.click(screen.getByRole("button", { name: "menu" }));
      fireEvent.click(screen.getByRole("menuitem", { name }));
      expect(screen.queryByRole("menu")).toBeNull();
    };
    fireEvent.click(screen.getByRole("button", { name: "menu" }));
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "Order sheet",
      "New invoice",
      "New note",
      "Remove",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "menu" }));

    choose("Order sheet");
    expect(onOpenReport).toHaveBeenCalledWith("order_sheet", "Order sheet");
    choose("New invoice");
    choose("New note");
    choose("Remove");
    expect(onAction.mock.calls).toEqual([
      [{ type: "fetch_id", entity: "invoice", defaults: { invoice_order: "$_id" } }],
      [{ type: "fetch_id", entity: "note", defaults: {} }],
      [{ type: "toggle_inactive" }],
    ]);

    rerender(<HeaderMenu items={items} inactive onAction={onAction} onOpenReport={onOpenReport} />);
    fireEvent.click(screen.getByRole("button", { name: "menu" }));
    expect(screen.getByRole("menuitem", { name: "Restore" })).toBeTruthy();
  });

  it("is not shown without entries it knows", () => {
    render(
      <HeaderMenu items={[items[5] ?? {}]} inactive={false} onAction={vi.fn()} onOpenReport={vi.fn()} />,
    );
    expect(screen.queryByRole("button", { name: "menu" })).toBeNull();
  });
});

describe("LockControl", () => {
  const maya = { user_id: "u2", user_full_name: "Maya Ortiz" };
  it.each([
    ["nobody holds the lock", {}, "Lock"],
    ["the signed-in user holds it", { o1: { user_id: "u1", user_full_name: "Admin" } }, "Unlock"],
  ])("offers a toggle when %s; a second press while the first runs sends nothing", (_, lockedDocs, label) => {
    const { server } = renderInWorkspace(<LockControl documentId="o1" />, {
      postFetch: () => new Promise(() => {}),
      config: { lockedDocs, currentUserId: "u1" },
    });
    fireEvent.click(screen.getByRole("button", { name: label }));
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(server.mock.calls).toEqual([["api/toggleLock", { document_id: "o1" }]]);
  });

  it("shows another user's lock by name and offers no toggle", () => {
    renderInWorkspace(<LockControl documentId="o1" />, {
      config: { lockedDocs: { o1: maya }, currentUserId: "u1" },
    });
    expect(screen.getByRole("img", { name: "Locked by Maya Ortiz" })).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });
});
