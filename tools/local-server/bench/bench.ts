// Seeds 100 000 records in a temporary data folder, starts a real server on
// loopback and measures the list, search and record endpoints.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import autocannon from "autocannon";
import { type JsonObject, loadCatalog } from "../src/catalog.ts";
import { openDatabase } from "../src/database.ts";
import { seedDatabase, sizeForRecords } from "../src/seed/seed.ts";
import { readSettings } from "../src/settings.ts";
import { startServer } from "../test-support/startServer.mjs";

const records = Number(process.env.BENCH_RECORDS ?? 100_000);
const samples = Number(process.env.BENCH_SAMPLES ?? 300);
const loadSeconds = Number(process.env.BENCH_SECONDS ?? 10);
const connections = 16;

interface LookupAnswer {
  lookupDoc: JsonObject;
  results: { hits_pages: number };
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function timed(samplesToTake: number, request: (index: number) => Promise<unknown>) {
  for (let i = 0; i < 20; i++) await request(i);
  const durations: number[] = [];
  for (let i = 0; i < samplesToTake; i++) {
    const start = performance.now();
    await request(i);
    durations.push(performance.now() - start);
  }
  durations.sort((a, b) => a - b);
  return { p50: percentile(durations, 50), p95: percentile(durations, 95) };
}

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-bench-"));
const settings = { ...readSettings({}), dataDir, demoPassword: "bench-password" };
const server = await (async () => {
  const seedStart = performance.now();
  const catalog = loadCatalog();
  const { db } = openDatabase(dataDir);
  await seedDatabase(db, catalog, settings, sizeForRecords(records));
  const counted = db.prepare("SELECT count(*) FROM documents").pluck().get() as number;
  const ids = db.prepare("SELECT id, entity FROM documents ORDER BY seq % 997, seq LIMIT 5000").all() as {
    id: string;
    entity: string;
  }[];
  db.close();
  console.log(`seeded ${counted} records in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);
  return { started: await startServer({ dataDir, demoPassword: settings.demoPassword }), counted, ids };
})();

try {
  const { started, counted, ids } = server;
  const post = async <Answer = JsonObject>(
    endpoint: string,
    body: JsonObject,
    token: string,
  ): Promise<Answer> => {
    const response = await fetch(started.baseUrl + endpoint, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
      body: JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${endpoint}: ${response.status} ${await response.text()}`);
    return (await response.json()) as Answer;
  };
  const { accessToken } = await post<{ accessToken: string }>(
    "api/auth",
    { email: settings.demoEmail, password: settings.demoPassword },
    "",
  );
  const call = <Answer = JsonObject>(endpoint: string, body: JsonObject) =>
    post<Answer>(endpoint, body, accessToken);

  const orders = await call<LookupAnswer>("api/getLookup", {
    lookup: { lookup_section: "Sales", lookup_entity: "order" },
  });
  const pages = orders.results.hits_pages;
  const pageLatency = await timed(samples, (i) =>
    call("api/getLookup", { lookup: { ...orders.lookupDoc, lookup_page: (i * 7919) % pages } }),
  );

  const { lookupDoc: filteredDoc } = await call<LookupAnswer>("api/updateLookup", {
    lookup: orders.lookupDoc,
    filter: { order_status: ["open", "picking"], lookup_sort_key: "order_total", lookup_sort_direction: 1 },
    clear: false,
  });
  const filteredPages = (await call<LookupAnswer>("api/getLookup", { lookup: filteredDoc })).results
    .hits_pages;
  const filteredLatency = await timed(samples, (i) =>
    call("api/getLookup", { lookup: { ...filteredDoc, lookup_page: (i * 31) % Math.max(filteredPages, 1) } }),
  );

  const queries = [
    "lone star",
    "hex bolt",
    "gulf",
    "SO-1234",
    "garcia",
    "dallas dock",
    "pvc elb",
    "net",
    "paper tow",
    "ozark plumb",
    "m8",
    "brazos",
  ];
  const searchLatency = await timed(samples, (i) =>
    call("api/searchMaster", { q: queries[i % queries.length] }),
  );

  let next = 0;
  const load = await autocannon({
    url: started.baseUrl,
    connections,
    duration: loadSeconds,
    requests: [
      {
        method: "POST",
        path: "/api/crudFetch",
        headers: { "Content-Type": "application/json", Authorization: `Bearer ${accessToken}` },
        setupRequest: (request) => {
          const { id, entity } = ids[next++ % ids.length];
          return { ...request, body: JSON.stringify({ document_id: id, entity }) };
        },
      },
    ],
  });
  if (load.non2xx > 0 || load.errors > 0)
    throw new Error(`crudFetch load: ${load.non2xx} non-2xx, ${load.errors} errors`);

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const rows = [
    ["measure", "p50", "p95", "target"],
    ["api/getLookup page (orders, any page)", ms(pageLatency.p50), ms(pageLatency.p95), "p95 ≤ 20 ms"],
    [
      "api/getLookup page (orders, filtered + sorted)",
      ms(filteredLatency.p50),
      ms(filteredLatency.p95),
      "p95 ≤ 20 ms",
    ],
    ["api/searchMaster", ms(searchLatency.p50), ms(searchLatency.p95), "p95 ≤ 30 ms"],
  ];
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  console.log(
    `\nlocal operations server, ${counted} records, ${samples} sequential requests per latency row, loopback`,
  );
  for (const row of rows) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  "));
  console.log(
    `api/crudFetch under ${connections} concurrent clients for ${loadSeconds} s: ${Math.round(load.requests.average)} requests/s ` +
      `(latency p50 ${load.latency.p50} ms, p97.5 ${load.latency.p97_5} ms, ${load.requests.total} requests)`,
  );
} finally {
  await server.started.stop();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
