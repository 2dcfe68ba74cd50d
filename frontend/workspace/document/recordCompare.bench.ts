// @vitest-environment node
import { bench, describe } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { hasUnsavedChanges } from "./recordCompare";

// A record behind a schema of 200 sections (one field each, some nested) with a list of
// 500 rows, against an equal copy: the comparison walks everything. Target ≤ 2 ms.
function largeRecord(): Rec {
  const record: Rec = { _id: "r1", temp: false, meta__active_tab: "lines" };
  for (let i = 0; i < 200; i += 1) {
    record[`field_${i}`] =
      i % 10 === 0
        ? { _id: `ref${i}`, document_title: `Ref ${i}`, tags: ["a", "b"] }
        : i % 3
          ? `text ${i}`
          : i;
  }
  record.lines = Array.from({ length: 500 }, (_, row) => ({
    _id: `line${row}`,
    line_title: `Line ${row}`,
    line_qty: row % 7,
    line_price: row * 1.25,
    line_notes: row % 5 ? "" : null,
    line_item: { _id: `item${row}`, item_memo: `Item ${row}` },
    line_dates: [],
  }));
  return record;
}

const baseline = largeRecord();
const edited = structuredClone(baseline);

describe("record comparison", () => {
  bench(
    "unsaved changes of 200 fields and 500 rows, no difference (target ≤ 2 ms)",
    () => {
      hasUnsavedChanges(edited, baseline);
    },
    { warmupIterations: 50, iterations: 500 },
  );
});
