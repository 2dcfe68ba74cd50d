import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { readStored, removeStored, writeStored } from "../../foundation/storage";
import { valuesDiffer } from "./recordCompare";

// A small journal of each box's unsaved fields in page storage, so that edits survive a
// crash, a killed process or a reload: the box of the same record offers them back.

export const JOURNAL_INTERVAL_MS = 300;
const JOURNAL_PREFIX = "os_unsaved_edits_v1:";

export interface JournalEntry {
  entity: string;
  /** Top-level fields that differed from the baseline, with the box's values (null when removed). */
  fields: Rec;
  writtenAt: number;
}

export interface JournalStorage {
  read: (key: string) => string | null;
  write: (key: string, value: string) => void;
  remove: (key: string) => void;
}

/** One entry per environment, user and record, so nobody is offered another user's edits. */
export function journalKey(environment: string, userId: string, documentId: string): string {
  return JOURNAL_PREFIX + JSON.stringify([environment, userId, documentId]);
}

/** The top-level fields of the record that differ from the baseline (view keys never count). */
export function unsavedFields(data: Rec | undefined, baseline: Rec | undefined): Rec {
  if (!data || !baseline) return {};
  const fields: Rec = {};
  for (const key of new Set([...Object.keys(data), ...Object.keys(baseline)])) {
    if (key.startsWith("meta__") || !valuesDiffer(data[key], baseline[key])) continue;
    fields[key] = data[key] ?? null;
  }
  return fields;
}

/** The journaled fields that would change the record as it is now; none when nothing would. */
export function fieldsToOffer(entry: JournalEntry | null, entity: string, record: Rec): Rec | null {
  if (!entry || entry.entity !== entity) return null;
  const fields = Object.fromEntries(
    Object.entries(entry.fields).filter(([key, value]) => valuesDiffer(value, record[key])),
  );
  return Object.keys(fields).length > 0 ? fields : null;
}

function parseEntry(text: string | null): JournalEntry | null {
  if (text === null) return null;
  try {
    const entry: unknown = JSON.parse(text);
    if (isRecord(entry) && typeof entry.entity === "string" && isRecord(entry.fields)) {
      return { entity: entry.entity, fields: entry.fields, writtenAt: Number(entry.writtenAt) || 0 };
    }
  } catch {
    // A malformed entry is treated as none.
  }
  return null;
}

export interface EditJournal {
  read: (key: string) => JournalEntry | null;
  /**
   * Writes what `produce` gives at most once per interval: the first call after a write
   * starts the interval, and the entry is produced when it ends, from the box's latest
   * state. Producing none removes the entry.
   */
  schedule: (key: string, produce: () => JournalEntry | null) => void;
  /** Writes a scheduled entry now. */
  flush: (key: string) => void;
  /** Drops a scheduled write and removes the entry. */
  discard: (key: string) => void;
}

export function createEditJournal(
  storage: JournalStorage,
  intervalMs: number = JOURNAL_INTERVAL_MS,
): EditJournal {
  const pending = new Map<
    string,
    { timer: ReturnType<typeof setTimeout>; produce: () => JournalEntry | null }
  >();

  const write = (key: string) => {
    const scheduled = pending.get(key);
    if (!scheduled) return;
    clearTimeout(scheduled.timer);
    pending.delete(key);
    const entry = scheduled.produce();
    if (entry && Object.keys(entry.fields).length > 0) storage.write(key, JSON.stringify(entry));
    else storage.remove(key);
  };

  return {
    read: (key) => parseEntry(storage.read(key)),
    schedule: (key, produce) => {
      const scheduled = pending.get(key);
      if (scheduled) scheduled.produce = produce;
      else pending.set(key, { timer: setTimeout(() => write(key), intervalMs), produce });
    },
    flush: write,
    discard: (key) => {
      const scheduled = pending.get(key);
      if (scheduled) clearTimeout(scheduled.timer);
      pending.delete(key);
      storage.remove(key);
    },
  };
}

/** The journal of this page, in its per-user storage (failures to read or write are ignored). */
export const editJournal = createEditJournal({ read: readStored, write: writeStored, remove: removeStored });
