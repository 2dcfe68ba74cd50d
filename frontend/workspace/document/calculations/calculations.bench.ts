// @vitest-environment node
import { bench, describe } from "vitest";
import { loadCalculationEngine } from "./calculationEngine";
import { compileCalculations } from "./compiledCalculations";

// One run: three calculations over a record of 40 fields, the result merged. Target ≤ 0.5 ms.
const engine = await loadCalculationEngine();
const record = Object.fromEntries(
  Array.from({ length: 40 }, (_, i) => [`field_${i}`, i % 3 ? `text ${i}` : i]),
);
const compiled = compileCalculations(engine, [
  "(r) => ({ total: r.field_0 + r.field_3 + r.field_6 })",
  "(r) => ({ label: [r.field_1, r.field_2].join(' / ') })",
  "(r) => ({ count: Object.keys(r).length })",
]);

describe("calculations", () => {
  bench(
    "one calculation run (target ≤ 0.5 ms)",
    () => {
      compiled.run(record);
    },
    { iterations: 100 },
  );
});
