import type {
  QuickJSContext,
  QuickJSHandle,
  QuickJSRuntime,
  QuickJSWASMModule,
} from "quickjs-emscripten-core";
import type { Rec } from "../../../foundation/jsonRecord";

/** A calculation as the schema lists it: function source text, or an object holding it. */
export type CalculationEntry = string | { calculation_fn?: unknown };

export interface CalculationLimits {
  /** Longest a single compile or call may run before it is cut off. */
  deadlineMs: number;
  memoryBytes: number;
  stackBytes: number;
}

/**
 * Generous for a formula over one record, short enough that a runaway one is cut off before
 * the window visibly stalls.
 */
export const DEFAULT_LIMITS: CalculationLimits = {
  deadlineMs: 100,
  memoryBytes: 32 * 1024 * 1024,
  stackBytes: 256 * 1024,
};

export interface CompiledCalculations {
  /** How many entries compiled. */
  readonly count: number;
  /** Calls every calculation with its own copy of the record; merges the object results. */
  run(record: Rec): Rec;
  dispose(): void;
}

/**
 * Runs one calculation inside the interpreter and hands back its result as JSON text when it
 * is a non-null object that is not a list, so nothing but plain data leaves the sandbox. The
 * built-ins it uses are taken before any schema code runs, so a calculation cannot swap them.
 */
const DRIVER = `(() => {
  const parse = JSON.parse, stringify = JSON.stringify, isArray = Array.isArray;
  return (fn, text) => {
    const result = fn(parse(text));
    return result !== null && typeof result === "object" && !isArray(result) ? stringify(result) : undefined;
  };
})()`;

function sourceOf(entry: CalculationEntry): string | undefined {
  if (typeof entry === "string") return entry;
  if (typeof entry === "object" && entry !== null && typeof entry.calculation_fn === "string") {
    return entry.calculation_fn;
  }
  return undefined;
}

function errorOf(context: QuickJSContext, handle: QuickJSHandle): unknown {
  const error = context.dump(handle);
  handle.dispose();
  return error;
}

/**
 * Compiles the entries in strict mode in a fresh interpreter that holds nothing but the
 * language's own built-ins: no page, storage, network or timers. Entries that fail to compile
 * are logged and skipped; calls that throw, run past the deadline or exceed the memory limit
 * are logged and skipped.
 */
export function compileCalculations(
  engine: QuickJSWASMModule,
  entries: readonly CalculationEntry[],
  limits: CalculationLimits = DEFAULT_LIMITS,
): CompiledCalculations {
  let deadline = Number.POSITIVE_INFINITY;
  const runtime: QuickJSRuntime = engine.newRuntime({
    interruptHandler: () => performance.now() > deadline,
    memoryLimitBytes: limits.memoryBytes,
    maxStackSizeBytes: limits.stackBytes,
  });
  const context = runtime.newContext();

  const evaluate = (code: string) =>
    context.evalCode(code, "calculation.js", { type: "global", strict: true });

  // The driver is our own code and runs before any deadline is set.
  const driver = context.unwrapResult(evaluate(DRIVER));
  const functions: QuickJSHandle[] = [];
  for (const entry of entries) {
    const source = sourceOf(entry);
    if (source === undefined) {
      console.error("workspace calculation compile error:", new Error("the entry holds no function source"));
      continue;
    }
    deadline = performance.now() + limits.deadlineMs;
    const compiled = evaluate(`(${source}\n)`);
    deadline = Number.POSITIVE_INFINITY;
    if (compiled.error) {
      console.error("workspace calculation compile error:", errorOf(context, compiled.error));
    } else if (context.typeof(compiled.value) !== "function") {
      compiled.value.dispose();
      console.error("workspace calculation compile error:", new Error("the entry is not a function"));
    } else {
      functions.push(compiled.value);
    }
  }

  return {
    count: functions.length,
    run(record) {
      let merged: Rec = {};
      if (functions.length === 0) return merged;
      const text = context.newString(JSON.stringify(record));
      try {
        for (const fn of functions) {
          deadline = performance.now() + limits.deadlineMs;
          const outcome = context.callFunction(driver, context.undefined, fn, text);
          if (outcome.error) {
            console.error("workspace calculation error:", errorOf(context, outcome.error));
            continue;
          }
          const json =
            context.typeof(outcome.value) === "string" ? context.getString(outcome.value) : undefined;
          outcome.value.dispose();
          if (json !== undefined) merged = { ...merged, ...(JSON.parse(json) as Rec) };
        }
      } finally {
        text.dispose();
        deadline = Number.POSITIVE_INFINITY;
      }
      return merged;
    },
    dispose() {
      for (const fn of functions) fn.dispose();
      driver.dispose();
      context.dispose();
      runtime.dispose();
    },
  };
}

/** Interpreters are freed once the schema's list of calculations is no longer referenced. */
const compiledBySchema = new WeakMap<readonly CalculationEntry[], CompiledCalculations>();
const release = new FinalizationRegistry<CompiledCalculations>((compiled) => compiled.dispose());

/** The schema's calculations, compiled on first use and reused while the list is the same. */
export function calculationsForSchema(
  engine: QuickJSWASMModule,
  entries: readonly CalculationEntry[],
): CompiledCalculations {
  let compiled = compiledBySchema.get(entries);
  if (!compiled) {
    compiled = compileCalculations(engine, entries);
    compiledBySchema.set(entries, compiled);
    release.register(entries, compiled);
  }
  return compiled;
}
