import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import {
  createEditJournal,
  fieldsToOffer,
  JOURNAL_INTERVAL_MS,
  type JournalEntry,
  journalKey,
  unsavedFields,
} from "./editJournal";

function memoryStorage() {
  const items = new Map<string, string>();
  const writes: string[] = [];
  return {
    items,
    writes,
    read: (key: string) => items.get(key) ?? null,
    write: (key: string, value: string) => {
      writes.push(value);
      items.set(key, value);
    },
    remove: (key: string) => {
      items.delete(key);
    },
  };
}

const entry = (fields: Rec, entity = "order"): JournalEntry => ({ entity, fields, writtenAt: 1 });

describe("edit journal writes", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("writes at most once per interval, the newest state, however often it is asked", () => {
    const storage = memoryStorage();
    const journal = createEditJournal(storage);
    const key = journalKey("local", "u1", "o1");
    for (let typed = 1; typed <= 20; typed += 1) {
      journal.schedule(key, () => entry({ note: "x".repeat(typed) }));
      vi.advanceTimersByTime(50);
    }
    // 20 keys over a second: one write per 300 ms.
    expect(storage.writes.length).toBeLessThanOrEqual(Math.ceil(1000 / JOURNAL_INTERVAL_MS));
    vi.advanceTimersByTime(JOURNAL_INTERVAL_MS);
    expect(journal.read(key)?.fields).toEqual({ note: "x".repeat(20) });
  });

  it("keys each entry by environment, user and record", () => {
    const storage = memoryStorage();
    const journal = createEditJournal(storage);
    const keys = [
      journalKey("local", "u1", "o1"),
      journalKey("demo", "u1", "o1"),
      journalKey("local", "u2", "o1"),
      journalKey("local", "u1", "o2"),
    ];
    expect(new Set(keys).size).toBe(4);
    for (const key of keys) journal.schedule(key, () => entry({ note: key }));
    vi.advanceTimersByTime(JOURNAL_INTERVAL_MS);
    for (const key of keys) expect(journal.read(key)?.fields.note).toBe(key);
    expect(journalKey("a:b", "c", "d")).not.toBe(journalKey("a", "b:c", "d"));
  });

  it.each<[string, (journal: ReturnType<typeof createEditJournal>, key: string) => void]>([
    ["nothing unsaved is left (a save)", (journal, key) => journal.schedule(key, () => entry({}))],
    ["the state produces no entry", (journal, key) => journal.schedule(key, () => null)],
    [
      "a confirmed close discards it, with anything scheduled",
      (journal, key) => {
        journal.schedule(key, () => entry({ note: "late" }));
        journal.discard(key);
      },
    ],
  ])("removes the entry when %s", (_, act) => {
    const storage = memoryStorage();
    const journal = createEditJournal(storage);
    const key = journalKey("local", "u1", "o1");
    journal.schedule(key, () => entry({ note: "typed" }));
    journal.flush(key);
    expect(journal.read(key)).not.toBeNull();
    act(journal, key);
    vi.advanceTimersByTime(JOURNAL_INTERVAL_MS * 2);
    expect(storage.items.has(key)).toBe(false);
  });

  it("flush writes a scheduled entry at once and only once", () => {
    const storage = memoryStorage();
    const journal = createEditJournal(storage);
    const key = journalKey("local", "u1", "o1");
    journal.schedule(key, () => entry({ note: "now" }));
    journal.flush(key);
    vi.advanceTimersByTime(JOURNAL_INTERVAL_MS * 2);
    expect(storage.writes).toHaveLength(1);
  });

  it("reads a malformed entry as none", () => {
    const storage = memoryStorage();
    const journal = createEditJournal(storage);
    for (const text of ["{", "null", '{"entity":1,"fields":{}}', '{"entity":"order","fields":[]}']) {
      storage.items.set("k", text);
      expect(journal.read("k")).toBeNull();
    }
  });
});

describe("what the journal holds and offers", () => {
  it("holds the top-level fields that differ from the baseline, a removed one as null, never view keys", () => {
    const baseline = { a: 1, b: "x", gone: "y", lines: [1], meta__tab: "t1" };
    const data = { a: 1, b: "typed", lines: [1, 2], tags: [], meta__tab: "t2" };
    expect(unsavedFields(data, baseline)).toEqual({ b: "typed", gone: null, lines: [1, 2] });
    expect(unsavedFields(undefined, baseline)).toEqual({});
  });

  it.each<[string, JournalEntry | null, Rec | null]>([
    ["the fields that would change the record", entry({ b: "typed", a: 1 }), { b: "typed" }],
    ["nothing when the record already has them", entry({ a: 1 }), null],
    ["nothing for another entity", entry({ b: "typed" }, "company"), null],
    ["nothing without an entry", null, null],
  ])("offers %s", (_, journaled, offered) => {
    expect(fieldsToOffer(journaled, "order", { a: 1, b: "x" })).toEqual(offered);
  });
});
