import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { FilterPanel } from "./FilterPanel";

const tableFilters = [
  {
    section_type: "select_fragment",
    section_key: "order_status",
    section_label: "Status",
    section_select_options: [
      { select_value: "open", select_label: "Open" },
      { select_value: "shipped", select_label: "Shipped" },
    ],
  },
  { section_type: "date_range_fragment", section_key: "order_date", section_label: "Ordered" },
];

it("Escape closes an open select or date picker first, keeping the panel and its draft; then the panel", async () => {
  const onClose = vi.fn();
  const applyFilter = vi.fn();
  renderInWorkspace(<FilterPanel onClose={onClose} />, {
    config: { tableFilters, filterDoc: {}, applyFilter },
  });
  await userEvent.click(screen.getByRole("button", { name: "Status" }));
  await userEvent.click(screen.getByRole("option", { name: "Shipped" }));
  await userEvent.click(screen.getByRole("button", { name: "Status" }));
  await userEvent.keyboard("{Escape}");
  expect(screen.queryByRole("listbox")).toBeNull();
  await userEvent.click(screen.getByRole("button", { name: "order_date from" }));
  await userEvent.keyboard("{Escape}");
  expect(screen.queryByRole("dialog", { name: "order_date from calendar" })).toBeNull();
  expect(onClose).not.toHaveBeenCalled();
  await userEvent.keyboard("{Escape}");
  expect(onClose).toHaveBeenCalledTimes(1);

  // The draft was kept through both Escapes.
  await userEvent.click(screen.getByRole("button", { name: "Apply" }));
  expect(applyFilter).toHaveBeenCalledWith({ order_status: "shipped" });
});
