import { useEffect, useState } from "react";
import type { Rec } from "../../../foundation/jsonRecord";
import { applyCalculated } from "../calculations/calculatedRecord";
import { loadCalculationEngine } from "../calculations/calculationEngine";
import {
  type CalculationEntry,
  type CompiledCalculations,
  calculationsForSchema,
} from "../calculations/compiledCalculations";

/**
 * The schema's calculations, compiled once per list, run on every record change; the fields
 * of the merged result that differ from the record are handed to `apply`. Nothing runs
 * while `enabled` is false (read-only boxes show a record as it is).
 */
export function useCalculations(
  entries: unknown,
  record: Rec | undefined,
  enabled: boolean,
  apply: (fields: Rec) => void,
): void {
  const list = Array.isArray(entries) && entries.length > 0 ? (entries as CalculationEntry[]) : undefined;
  const [compiled, setCompiled] = useState<{
    list: CalculationEntry[];
    calculations: CompiledCalculations;
  }>();

  useEffect(() => {
    if (!list || !enabled) return;
    let current = true;
    loadCalculationEngine().then(
      (engine) => {
        if (current) setCompiled({ list, calculations: calculationsForSchema(engine, list) });
      },
      (error) => console.error("workspace calculation compile error:", error),
    );
    return () => {
      current = false;
    };
  }, [list, enabled]);

  useEffect(() => {
    if (!record || !enabled || !compiled || compiled.list !== list) return;
    let result: Rec;
    try {
      result = compiled.calculations.run(record);
    } catch (error) {
      console.error("workspace calculation error:", error);
      return;
    }
    const next = applyCalculated(record, result);
    if (!next) return;
    apply(
      Object.fromEntries(
        Object.keys(result)
          .filter((key) => next[key] !== record[key])
          .map((key) => [key, next[key]]),
      ),
    );
  }, [record, enabled, compiled, list, apply]);
}
