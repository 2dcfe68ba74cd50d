// The intake analysis of a 100 000-row CSV beside csv-parse reading the same file alone:
// the analysis streams the file through the same parser, so the difference is its own work.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { parse } from "csv-parse";
import { analyseFile } from "../src/loom/analyseFile.ts";

const rows = Number(process.env.BENCH_CSV_ROWS ?? 100_000);
const runs = 5;

function writeCsv(file: string): void {
  const out = fs.openSync(file, "w");
  const statuses = ["open", "paid", "late", "void"];
  let text = "Order Number,Customer,Placed,Amount,Paid,Status,Notes,Region\n";
  for (let i = 0; i < rows; i++) {
    const day = String((i % 28) + 1).padStart(2, "0");
    const amount = ((i * 7919) % 100_000) / 100;
    text += `${100000 + i},"Customer ${i % 5000}",2025-${String((i % 12) + 1).padStart(2, "0")}-${day},"${amount.toLocaleString("en-US")}",${i % 3 === 0 ? "yes" : "no"},${statuses[i % 4]},${i % 10 === 0 ? "call back, please" : ""},R${i % 7}\n`;
    if (text.length > 1 << 20) {
      fs.writeSync(out, text);
      text = "";
    }
  }
  fs.writeSync(out, text);
  fs.closeSync(out);
}

async function bareParse(file: string): Promise<number> {
  let records = 0;
  const parser = fs.createReadStream(file).pipe(
    parse({
      bom: true,
      delimiter: ",",
      relax_column_count: true,
      relax_quotes: true,
      skip_empty_lines: true,
    }),
  );
  for await (const _record of parser) records++;
  return records;
}

async function median(run: () => Promise<unknown>): Promise<number> {
  await run();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] as number;
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-analysis-bench-"));
try {
  const file = path.join(folder, "orders.csv");
  writeCsv(file);
  const size = fs.statSync(file).size;
  const parseMs = await median(() => bareParse(file));
  const analysisMs = await median(() => analyseFile(file, "orders.csv", "csv"));
  const ratio = analysisMs / parseMs;
  console.log(
    `\nIntake analysis of a ${rows.toLocaleString("en-US")}-row CSV (${(size / 1024 / 1024).toFixed(1)} MB), median of ${runs}`,
  );
  console.table([
    { measure: "csv-parse alone", figure: `${parseMs.toFixed(0)} ms`, target: "" },
    { measure: "analysis (parse, profile, loom items)", figure: `${analysisMs.toFixed(0)} ms`, target: "" },
    { measure: "analysis / bare parse", figure: `${ratio.toFixed(2)}x`, target: "≤ 2.00x" },
  ]);
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
}
