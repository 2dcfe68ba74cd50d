import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { LocationRecord, PointCollection } from "./locationFeatures";
import { type Bounds, createLocationReloads, RELOAD_DELAY_MS } from "./locationReloads";

interface Request {
  bounds: Bounds;
  answer(locations: LocationRecord[]): void;
  fail(error: unknown): void;
}

const point = (id: string, lng: number, company?: string): LocationRecord => ({
  _id: id,
  location_loc: { type: "Point", coordinates: [lng, 36] },
  ...(company ? { location_company: company } : {}),
});

/** A map whose view the test moves, and a server whose answers the test sends, in any order. */
function harness() {
  let west = -87;
  const requests: Request[] = [];
  const shown: string[][] = [];
  const highlights: string[][] = [];
  const statuses: { loading: boolean; count: number }[] = [];
  const errors: unknown[] = [];
  const ids = (points: PointCollection) => points.features.map((f) => f.properties.doc_id);
  const reloads = createLocationReloads({
    view: {
      bounds: () => ({ sw: [west, 35], ne: [west + 1, 37] }),
      showPoints: (points) => shown.push(ids(points)),
      showHighlight: (points) => highlights.push(ids(points)),
    },
    fetchLocations: (bounds) =>
      new Promise((resolve, reject) => requests.push({ bounds, answer: resolve, fail: reject })),
    onStatus: (status) => statuses.push(status),
    logError: (error) => errors.push(error),
  });
  const move = (to: number) => {
    west = to;
    reloads.moveEnded();
  };
  return { reloads, requests, shown, highlights, statuses, errors, move };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("reloads", () => {
  it("load once when the map has loaded, and nothing is asked before", async () => {
    const map = harness();
    map.move(-90);
    await vi.advanceTimersByTimeAsync(1000);
    expect(map.requests).toHaveLength(0);
    map.reloads.mapLoaded();
    expect(map.requests.map((r) => r.bounds)).toEqual([{ sw: [-90, 35], ne: [-89, 37] }]);
    map.requests[0]?.answer([point("a", -89.5)]);
    await vi.runAllTimersAsync();
    expect(map.shown).toEqual([["a"]]);
    expect(map.statuses.at(-1)).toEqual({ loading: false, count: 1 });
  });

  it("send one request 300 ms after a pan of two seconds ends", async () => {
    const map = harness();
    map.reloads.mapLoaded();
    map.requests[0]?.answer([]);
    for (let step = 0; step < 20; step++) {
      map.move(-87 + step * 0.01);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(map.requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS - 101);
    expect(map.requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(map.requests).toHaveLength(2);
    expect(map.requests[1]?.bounds.sw[0]).toBeCloseTo(-86.81);
  });

  it("keep the points of the newest move when answers come back in reverse order", async () => {
    const map = harness();
    map.reloads.mapLoaded();
    map.move(-88);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS);
    map.move(-86);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS);
    const [first, older, newest] = map.requests;
    newest?.answer([point("new", -85.5)]);
    await vi.runAllTimersAsync();
    older?.answer([point("old", -87.5)]);
    first?.answer([point("first", -86.5)]);
    await vi.runAllTimersAsync();
    expect(map.shown).toEqual([["new"]]);
    expect(map.statuses.at(-1)).toEqual({ loading: false, count: 1 });
  });

  it("stay loading until the newest answer, and a failure of an older one is not logged", async () => {
    const map = harness();
    map.reloads.mapLoaded();
    map.move(-88);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS);
    map.requests[0]?.fail(new Error("stale"));
    await vi.runAllTimersAsync();
    expect(map.statuses.at(-1)?.loading).toBe(true);
    expect(map.errors).toEqual([]);
    map.requests[1]?.answer([]);
    await vi.runAllTimersAsync();
    expect(map.statuses.at(-1)).toEqual({ loading: false, count: 0 });
  });

  it("log a failure of the newest reload and keep the points and count", async () => {
    const map = harness();
    map.reloads.mapLoaded();
    map.requests[0]?.answer([point("a", -86.5), point("b", -86.4)]);
    await vi.runAllTimersAsync();
    map.move(-88);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS);
    const failure = new Error("offline");
    map.requests[1]?.fail(failure);
    await vi.runAllTimersAsync();
    expect(map.errors).toEqual([failure]);
    expect(map.shown).toEqual([["a", "b"]]);
    expect(map.statuses.at(-1)).toEqual({ loading: false, count: 2 });
  });

  it("stop when the view goes: the pending reload is cancelled and a late answer dropped", async () => {
    const map = harness();
    map.reloads.mapLoaded();
    map.move(-88);
    map.reloads.dispose();
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS * 2);
    expect(map.requests).toHaveLength(1);
    map.requests[0]?.answer([point("late", -86.5)]);
    await vi.runAllTimersAsync();
    expect(map.shown).toEqual([]);
  });
});

describe("the highlight", () => {
  it("follows the docked record among the loaded points without a request", async () => {
    const map = harness();
    map.reloads.setActiveDocId("b");
    expect(map.highlights).toEqual([]);
    map.reloads.mapLoaded();
    map.requests[0]?.answer([point("a", -86.5), point("b", -86.4)]);
    await vi.runAllTimersAsync();
    expect(map.highlights.at(-1)).toEqual(["b"]);
    map.reloads.setActiveDocId("a");
    expect(map.highlights.at(-1)).toEqual(["a"]);
    map.reloads.setActiveDocId("not-loaded");
    expect(map.highlights.at(-1)).toEqual([]);
    map.reloads.setActiveDocId(null);
    expect(map.highlights.at(-1)).toEqual([]);
    expect(map.requests).toHaveLength(1);
  });

  it("is recomputed after every reload", async () => {
    const map = harness();
    map.reloads.setActiveDocId("b");
    map.reloads.mapLoaded();
    map.requests[0]?.answer([point("b", -86.4)]);
    await vi.runAllTimersAsync();
    map.move(-80);
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS);
    map.requests[1]?.answer([point("c", -79.5)]);
    await vi.runAllTimersAsync();
    expect(map.highlights.at(-1)).toEqual([]);
  });
});
