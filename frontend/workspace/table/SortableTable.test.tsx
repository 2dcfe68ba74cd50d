import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { SortableTable, type TableColumn } from "./SortableTable";

// The shared table as reports and administration will use it: columns, lines under rows,
// tags, locks, records shown by a field, ready-made elements, sorting and its tooltip.

interface Row {
  _id: string;
  id?: string;
  name?: string;
  owner?: { name: string; code: string } | null;
  status?: { label: string; tag_color: string };
  note?: string;
  link?: unknown;
}

const rows: Row[] = [
  {
    _id: "r1",
    name: "Beta",
    owner: { name: "Zoe", code: "Z1" },
    status: { label: "Open", tag_color: "green" },
    note: "ships Monday",
  },
  { _id: "r2", name: "Alpha", owner: { name: "Adam", code: "A1" }, link: <a href="#r2">report</a> },
  { _id: "r3", note: "a line only: its ordinary columns are empty" },
];

const columns: TableColumn<Row>[] = [
  { key: "_id", label: "", type: "icon_lock", width: 20 },
  { key: "name", label: "Name", sortable: true },
  { key: "owner", label: "Owner", sortable: true, display_key: "name" },
  { key: "status", label: "Status" },
  { key: "link", label: "Link", is_element: true },
  { key: "note", fullSpan: true },
];

const bodyRows = () => within(screen.getAllByRole("rowgroup")[1] as HTMLElement).getAllByRole("row");
const texts = () => bodyRows().map((row) => row.textContent);

describe("the sortable table", () => {
  it("shows cells, tags, locks, records by their field, elements and full-width lines", () => {
    render(<SortableTable columns={columns} rows={rows} rowKey="_id" lockedDocs={{ r2: {} }} />);
    expect(texts()).toEqual([
      "BetaZoeOpen",
      "ships Monday",
      "AlphaAdamreport",
      "a line only: its ordinary columns are empty",
    ]);
    const [beta, , alpha, onlyLine] = bodyRows() as HTMLElement[];
    expect(within(beta as HTMLElement).getByText("Open").className).toBe("os-tag os-tag--green");
    expect(within(beta as HTMLElement).queryByRole("img", { name: "Locked" })).toBeNull();
    expect(within(alpha as HTMLElement).getByRole("img", { name: "Locked" })).toBeTruthy();
    expect(
      within(alpha as HTMLElement)
        .getByRole("link", { name: "report" })
        .getAttribute("href"),
    ).toBe("#r2");
    // The line spans every ordinary column.
    expect(
      within(onlyLine as HTMLElement)
        .getByRole("cell")
        .getAttribute("colspan"),
    ).toBe("5");
    expect(screen.getAllByRole("columnheader").map((head) => head.textContent)).toEqual([
      "",
      "Name",
      "Owner",
      "Status",
      "Link",
    ]);
  });

  it("sorts by a pressed header, a record column by its field, and cycles back; the Sort tooltip on sortable headers", async () => {
    const onRowClick = vi.fn();
    render(<SortableTable columns={columns} rows={rows} rowKey="_id" onRowClick={onRowClick} />);
    const owner = screen.getByRole("button", { name: "Owner" });
    fireEvent.mouseEnter(owner.parentElement as HTMLElement);
    expect(screen.getByRole("tooltip").textContent).toBe("Sort");
    fireEvent.mouseLeave(owner.parentElement as HTMLElement);
    expect(within(screen.getByRole("columnheader", { name: "Status" })).queryByRole("button")).toBeNull();

    await userEvent.click(owner);
    expect(texts()[0]).toBe("a line only: its ordinary columns are empty");
    expect(texts().slice(1)).toEqual(["AlphaAdamreport", "BetaZoeOpen", "ships Monday"]);
    expect(screen.getByRole("columnheader", { name: /Owner/ }).getAttribute("aria-sort")).toBe("ascending");
    await userEvent.click(owner);
    expect(texts().slice(0, 2)).toEqual(["BetaZoeOpen", "ships Monday"]);
    expect(owner.textContent).toBe("Owner ▼");
    await userEvent.click(owner);
    expect(texts()[0]).toBe("BetaZoeOpen");
    expect(screen.getByRole("columnheader", { name: /Owner/ }).getAttribute("aria-sort")).toBe("none");

    // Rows, and their lines, are pressable.
    await userEvent.click(screen.getByText("ships Monday"));
    expect(onRowClick).toHaveBeenCalledWith(rows[0]);
  });

  it("starts from its initial sort, hides its header when asked, and says empty without rows", () => {
    const { rerender } = render(
      <SortableTable
        columns={columns}
        rows={rows}
        rowKey="_id"
        initialSort={{ key: "name", dir: "desc" }}
        hideHeader
      />,
    );
    expect(screen.queryAllByRole("columnheader")).toEqual([]);
    expect(screen.getAllByRole("row")[0]?.textContent).toBe("BetaZoeOpen");
    rerender(<SortableTable columns={columns} rows={[]} />);
    expect(screen.getByText("empty")).toBeTruthy();
    expect(screen.queryByRole("table")).toBeNull();
  });
});
