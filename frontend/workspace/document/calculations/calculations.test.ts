// @vitest-environment node
import type { QuickJSWASMModule } from "quickjs-emscripten-core";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { applyCalculated } from "./calculatedRecord";
import { loadCalculationEngine } from "./calculationEngine";
import { type CalculationEntry, calculationsForSchema, compileCalculations } from "./compiledCalculations";

let engine: QuickJSWASMModule;
beforeAll(async () => {
  engine = await loadCalculationEngine();
});

afterEach(() => {
  vi.restoreAllMocks();
});

function runOne(source: CalculationEntry, record: Record<string, unknown> = { a: 2, b: 3 }) {
  const errors = vi.spyOn(console, "error").mockImplementation(() => {});
  const compiled = compileCalculations(engine, [source], {
    deadlineMs: 50,
    memoryBytes: 8 << 20,
    stackBytes: 256 << 10,
  });
  try {
    return {
      result: compiled.run(record),
      count: compiled.count,
      logged: errors.mock.calls.map((call) => call[0]),
    };
  } finally {
    compiled.dispose();
  }
}

describe("calculation evaluator", () => {
  it.each([
    ["a normal calculation", "(r) => ({ total: r.a * r.b })", { total: 6 }],
    ["the object form", { calculation_fn: "function (r) { return { sum: r.a + r.b }; }" }, { sum: 5 }],
    ["a list result", "(r) => [r.a]", {}],
    ["a number result", "(r) => r.a", {}],
    ["a null result", "() => null", {}],
    ["a text result", "() => 'x'", {}],
  ])("%s", (_, source, expected) => {
    const { result, logged } = runOne(source);
    expect(result).toEqual(expected);
    expect(logged).toEqual([]);
  });

  it.each([
    ["window", "() => ({ seen: typeof window })"],
    ["globalThis.fetch", "() => ({ seen: typeof fetch })"],
    ["localStorage", "() => ({ seen: typeof localStorage })"],
    ["setTimeout", "() => ({ seen: typeof setTimeout })"],
    ["setInterval", "() => ({ seen: typeof setInterval })"],
    ["XMLHttpRequest", "() => ({ seen: typeof XMLHttpRequest })"],
    ["document", "() => ({ seen: typeof document })"],
    ["a host require", "() => ({ seen: typeof require })"],
  ])("sees no %s", (_, source) => {
    expect(runOne(source).result).toEqual({ seen: "undefined" });
  });

  it("runs in strict mode", () => {
    expect(runOne("function () { return { strict: this === undefined }; }").result).toEqual({ strict: true });
  });

  it.each([
    ["an endless loop", "() => { for (;;) {} }"],
    ["an endless loop that catches", "() => { for (;;) { try { for (;;) {} } catch {} } }"],
    ["a memory bomb", "() => ({ text: 'x'.repeat(2 ** 29) })"],
    ["endless recursion", "function f(r) { return f(r) + 1; }"],
    ["a throw", "() => { throw new Error('boom'); }"],
  ])("%s is cut off and counts as throwing", (_, source) => {
    const { result, count, logged } = runOne(source);
    expect(count).toBe(1);
    expect(result).toEqual({});
    expect(logged).toEqual(["workspace calculation error:"]);
  });

  it.each([
    ["a syntax error", "(r) => {"],
    ["not a function", "42"],
    ["an endless loop while compiling", "(() => { for (;;) {} })()"],
    ["an entry without source", { calculation_fn: 7 }],
  ])("skips %s at compile time", (_, source) => {
    const { count, logged } = runOne(source);
    expect(count).toBe(0);
    expect(logged).toEqual(["workspace calculation compile error:"]);
  });

  it("keeps working after a call is cut off, merging later results over earlier ones", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const compiled = compileCalculations(engine, [
      "(r) => ({ x: 1, y: r.a })",
      "() => { for (;;) {} }",
      "(r) => { r.a = 100; return { y: 2 }; }",
      "(r) => ({ z: r.a })",
    ]);
    expect(compiled.run({ a: 5 })).toEqual({ x: 1, y: 2, z: 5 });
    expect(compiled.run({ a: 6 })).toEqual({ x: 1, y: 2, z: 6 });
    compiled.dispose();
  });

  it("compiles once per list of calculations", () => {
    const list = ["(r) => ({ n: r.n + 1 })"];
    const first = calculationsForSchema(engine, list);
    expect(calculationsForSchema(engine, list)).toBe(first);
    expect(calculationsForSchema(engine, [...list])).not.toBe(first);
    expect(first.run({ n: 1 })).toEqual({ n: 2 });
  });
});

describe("applying a calculated result", () => {
  it.each([
    ["an empty result", { a: 1 }, {}, undefined],
    ["the values the record already has", { a: 1, o: { k: [1] } }, { a: 1, o: { k: [1] } }, undefined],
    ["a changed field", { a: 1, b: 2 }, { a: 3 }, { a: 3, b: 2 }],
    ["a new field", { a: 1 }, { c: "x" }, { a: 1, c: "x" }],
    ["null over an absent field", { a: 1 }, { c: null }, { a: 1, c: null }],
    ["an empty text over null", { a: null }, { a: "" }, { a: "" }],
    ["a deeply changed object", { o: { k: 1 } }, { o: { k: 2 } }, { o: { k: 2 } }],
  ])("%s", (_, record, result, expected) => {
    expect(applyCalculated(record, result)).toEqual(expected);
  });

  it("writes a __proto__ field as data, never as the prototype", () => {
    const result = JSON.parse('{"__proto__": {"polluted": true}}') as Record<string, unknown>;
    const next = applyCalculated({}, result);
    expect(Object.getPrototypeOf(next)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});
