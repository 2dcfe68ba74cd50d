// api/getLocationsByBounds with 100 000 locations: the endpoint's latency over loopback, and
// the same bounds query through the R*Tree and as a plain range scan of the records, in
// one run on one database.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { loadCatalog } from "../src/catalog.ts";
import { openDatabase } from "../src/database.ts";
import type { Bounds } from "../src/locations/boundsQuery.ts";
import {
  installLocationIndex,
  locationsInBounds,
  locationsInBoundsByScan,
} from "../src/locations/locationIndex.ts";
import { seedDatabase } from "../src/seed/seed.ts";
import { readSettings } from "../src/settings.ts";
import { startServer } from "../test-support/startServer.mjs";
import { addBenchLocations } from "./benchLocations.ts";

const locations = Number(process.env.BENCH_LOCATIONS ?? 100_000);
const samples = Number(process.env.BENCH_SAMPLES ?? 300);

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function timed(request: (index: number) => unknown) {
  for (let i = 0; i < 20; i++) await request(i);
  const durations: number[] = [];
  for (let i = 0; i < samples; i++) {
    const start = performance.now();
    await request(i);
    durations.push(performance.now() - start);
  }
  durations.sort((a, b) => a - b);
  return { p50: percentile(durations, 50), p95: percentile(durations, 95) };
}

// The continental US, denser around the demo cities as real customers are: a map view at
// zoom 10 (about 0.6° × 0.45°) somewhere over them.
const places = (
  JSON.parse(fs.readFileSync(path.join(import.meta.dirname, "../data/seed/places.json"), "utf8")) as {
    cities: { lat: number; lng: number }[];
  }
).cities;
const view = (index: number): Bounds => {
  const city = places[(index * 7) % places.length];
  const west = city.lng - 0.3 + ((index * 37) % 10) / 50;
  const south = city.lat - 0.22 + ((index * 53) % 10) / 60;
  return { west, south, east: west + 0.6, north: south + 0.45 };
};

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-map-bench-"));
const settings = { ...readSettings({}), dataDir, demoPassword: "bench-password" };
try {
  const catalog = loadCatalog();
  const { db } = openDatabase(dataDir);
  await seedDatabase(db, catalog, settings);
  const perCity = Math.floor((locations * 0.7) / places.length);
  for (const [index, city] of places.entries())
    addBenchLocations(
      db,
      perCity,
      { west: city.lng - 0.5, south: city.lat - 0.4, east: city.lng + 0.5, north: city.lat + 0.4 },
      index + 1,
    );
  addBenchLocations(
    db,
    locations - perCity * places.length,
    { west: -124, south: 25, east: -67, north: 49 },
    99,
  );
  installLocationIndex(db);
  const indexed = db.prepare("SELECT count(*) FROM location_index").pluck().get() as number;

  const byIndex = locationsInBounds(db);
  const byScan = locationsInBoundsByScan(db);
  let answered = 0;
  const indexQuery = await timed((i) => {
    answered += byIndex(view(i)).length;
  });
  const scanQuery = await timed((i) => byScan(view(i)));
  db.close();

  const started = await startServer({ dataDir, demoPassword: settings.demoPassword });
  try {
    const post = async (endpoint: string, body: unknown, token = "") => {
      const response = await fetch(started.baseUrl + endpoint, {
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
        body: JSON.stringify(body),
      });
      if (!response.ok) throw new Error(`${endpoint}: ${response.status} ${await response.text()}`);
      return response.json();
    };
    const { accessToken } = await post("api/auth", {
      email: settings.demoEmail,
      password: settings.demoPassword,
    });
    const endpoint = await timed(async (i) => {
      const { west, south, east, north } = view(i);
      await post(
        "api/getLocationsByBounds",
        { bounds: { sw: [west, south], ne: [east, north] } },
        accessToken,
      );
    });

    const ms = (value: number) => `${value.toFixed(2)} ms`;
    const rows = [
      ["measure", "p50", "p95", "target"],
      ["api/getLocationsByBounds over loopback", ms(endpoint.p50), ms(endpoint.p95), "p95 ≤ 20 ms"],
      ["  its query through the R*Tree", ms(indexQuery.p50), ms(indexQuery.p95), "≤ 0.2 × the scan"],
      ["  the same query as a range scan", ms(scanQuery.p50), ms(scanQuery.p95), ""],
      ["R*Tree / scan, p95", (indexQuery.p95 / scanQuery.p95).toFixed(3), "", "≤ 0.2"],
    ];
    const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
    console.log(
      `\nlocations by bounds, ${indexed} indexed locations, views of 0.6° × 0.45° (${Math.round(answered / (samples + 20))} locations each on average), ${samples} sequential requests per row`,
    );
    for (const row of rows) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  "));
  } finally {
    await started.stop();
  }
} finally {
  fs.rmSync(dataDir, { recursive: true, force: true });
}
