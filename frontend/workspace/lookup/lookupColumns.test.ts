import { describe, expect, test } from "vitest";
import { isFlagged, readColumn, visibleColumns } from "./lookupColumns";

describe("list columns", () => {
  const columns = [
    readColumn({ table_column_key: "document_title", table_column_label: "Title" }),
    readColumn({ table_column_key: "street", tile_table_hide_width: 600 }),
  ];
  test.each([
    [null, ["document_title", "street"]],
    [599, ["document_title"]],
    [600, ["document_title", "street"]],
  ])("at width %s the list shows %j", (width, keys) => {
    expect(visibleColumns(columns, width).map((column) => column.key)).toEqual(keys);
  });

  test("each key is read from either name; an empty tile label still wins", () => {
    expect(
      readColumn({
        tile_table_key: "a",
        tile_table_label: "",
        table_column_label: "A",
        tile_table_type: "date",
      }),
    ).toMatchObject({ key: "a", label: "", type: "date" });
    expect(readColumn({ table_column_key: "b" })).toMatchObject({
      label: "",
      type: "text",
      width: undefined,
    });
  });

  const flag = readColumn({ table_column_key: "document_flagged", table_column_type: "icon_flag" });
  test.each([
    ["the live map holds the id", { _id: "1", document_flagged: false }, { "1": true as const }, true],
    ["the map does not hold it and the row is flagged", { _id: "2", document_flagged: true }, {}, true],
    ["neither", { _id: "3", document_flagged: false }, { "1": true as const }, false],
  ])("flag column: %s", (_name, hit, map, shown) => {
    expect(isFlagged(hit, flag, map)).toBe(shown);
  });
});
