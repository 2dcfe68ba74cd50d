import assert from "node:assert/strict";
import { describe, test } from "node:test";
import type { JsonObject } from "../src/catalog.ts";
import { versionChanges } from "../src/documents/versionChanges.ts";

const line = (id: string, quantity: number) => ({ _id: id, line_quantity: quantity });

describe("version changes", () => {
  const cases: [string, JsonObject, JsonObject, JsonObject, JsonObject][] = [
    [
      "fields added, removed and changed; bookkeeping and view keys are not changes",
      { a: 1, b: "x", c: null, document_revision: 3, meta__tab: "one", temp: true },
      { a: 2, c: "new", d: "", document_revision: 4, meta__tab: "two", temp: false },
      { a: "changed", b: "removed", c: "added", d: "added" },
      {},
    ],
    [
      "nothing and an empty list or object are the same",
      { a: null, b: [], c: {} },
      { b: null, c: [], d: {} },
      {},
      {},
    ],
    [
      "a nested record marks itself and each field that differs",
      { customer: { _id: "c1", name: "Acme", city: "Reno" } },
      { customer: { _id: "c2", name: "Birch", city: "Reno" } },
      { customer: "changed", "customer._id": "changed", "customer.name": "changed" },
      {},
    ],
    [
      "rows are matched by id: added, changed field by field, removed",
      { lines: [line("l1", 1), line("l2", 2), line("l3", 3)] },
      { lines: [line("l1", 1), line("l3", 5), line("l4", 4)] },
      {
        lines: "changed",
        "lines[l2]": "removed",
        "lines[l3]": "changed",
        "lines[l3].line_quantity": "changed",
        "lines[l4]": "added",
      },
      { lines: "changed" },
    ],
    [
      "rows of a list that was empty are each added",
      { lines: [] },
      { lines: [line("l1", 1)] },
      { lines: "added", "lines[l1]": "added" },
      { lines: "added" },
    ],
    [
      "rows of a list emptied are each removed",
      { lines: [line("l1", 1)] },
      {},
      { lines: "removed", "lines[l1]": "removed" },
      { lines: "removed" },
    ],
    [
      "a list of plain values is one value",
      { tags: ["a", "b"] },
      { tags: ["b", "a"] },
      { tags: "changed" },
      { tags: "changed" },
    ],
    [
      "equal versions have no marks",
      { a: 1, lines: [line("l1", 1)] },
      { a: 1, lines: [line("l1", 1)] },
      {},
      {},
    ],
  ];
  for (const [name, older, newer, diff, summaries] of cases) {
    test(name, () => {
      const changes = versionChanges(older, newer);
      assert.deepEqual(changes.diff, diff);
      assert.deepEqual(changes.array_summaries, summaries);
    });
  }

  test("removed rows are shown again where they stood, marked; the versions are not changed", () => {
    const older = {
      lines: [line("l1", 1), line("l2", 2), line("l3", 3)],
      first: [line("f1", 1), line("f2", 2)],
    };
    const newer = { lines: [line("l1", 1), line("l3", 3)], first: [line("f2", 2)] };
    const copy = structuredClone(newer);
    const { data } = versionChanges(older, newer);
    assert.deepEqual(data.lines, [
      line("l1", 1),
      { ...line("l2", 2), _snapshot_removed: true },
      line("l3", 3),
    ]);
    assert.deepEqual(data.first, [{ ...line("f1", 1), _snapshot_removed: true }, line("f2", 2)]);
    assert.deepEqual(newer, copy);
  });

  test("the oldest version has no marks", () => {
    assert.deepEqual(versionChanges(undefined, { a: 1 }), { data: { a: 1 }, diff: {}, array_summaries: {} });
  });
});
