import fs from "node:fs";
import path from "node:path";
import Database from "better-sqlite3";

export type Db = Database.Database;

const schema = `
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  full_name TEXT NOT NULL,
  user_code TEXT NOT NULL,
  role TEXT NOT NULL,
  password_hash TEXT,
  last_lookup_id TEXT
);
CREATE TABLE IF NOT EXISTS welcome_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS documents (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  entity TEXT NOT NULL,
  temp INTEGER NOT NULL DEFAULT 0,
  revision INTEGER NOT NULL DEFAULT 1,
  parent_id TEXT,
  body TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent_id, entity);
CREATE TABLE IF NOT EXISTS document_history (
  document_id TEXT NOT NULL,
  revision INTEGER NOT NULL,
  body TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  saved_by TEXT,
  PRIMARY KEY (document_id, revision)
);
CREATE VIRTUAL TABLE IF NOT EXISTS search_index USING fts5(
  document_number, document_title, document_sub_title, document_description, document_blob,
  tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3'
);
CREATE TABLE IF NOT EXISTS number_counters (entity TEXT PRIMARY KEY, next INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS lookups (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  section TEXT NOT NULL,
  entity TEXT NOT NULL,
  body TEXT NOT NULL,
  filter TEXT NOT NULL,
  UNIQUE (user_id, section, entity)
);
CREATE TABLE IF NOT EXISTS files (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL,
  entity TEXT NOT NULL,
  file_name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  stored_name TEXT NOT NULL UNIQUE,
  created_date TEXT NOT NULL,
  created_by TEXT,
  status TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS files_document ON files(document_id, created_date);
CREATE TABLE IF NOT EXISTS dialogues (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL,
  dialogue_html TEXT NOT NULL,
  created_date TEXT NOT NULL,
  created_by TEXT
);
CREATE INDEX IF NOT EXISTS dialogues_document ON dialogues(document_id, created_date);
CREATE TABLE IF NOT EXISTS links (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  entity TEXT NOT NULL,
  document_id TEXT NOT NULL,
  message TEXT NOT NULL,
  created_by TEXT,
  created_date TEXT NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0,
  seen_date TEXT
);
CREATE INDEX IF NOT EXISTS links_user ON links(user_id, seen, created_date);
CREATE INDEX IF NOT EXISTS links_document ON links(document_id, created_date);
CREATE TABLE IF NOT EXISTS reminders (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL,
  entity TEXT NOT NULL,
  due_date TEXT,
  assigned_staff TEXT,
  details TEXT NOT NULL,
  created_date TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS reminders_document ON reminders(document_id, created_date);
CREATE TABLE IF NOT EXISTS flag_mutes (
  user_id TEXT NOT NULL REFERENCES users(id),
  document_id TEXT NOT NULL,
  muted_at TEXT NOT NULL,
  PRIMARY KEY (user_id, document_id)
);
`;

/** Columns added after a table was first made: a data folder from before gets them at start. */
function addMissingColumns(db: Db): void {
  const linkColumns = db.prepare("SELECT name FROM pragma_table_info('links')").pluck().all();
  if (!linkColumns.includes("seen_date")) db.exec("ALTER TABLE links ADD COLUMN seen_date TEXT");
}

export interface OpenedDatabase {
  db: Db;
  /** True when the data folder held no database yet. */
  isNew: boolean;
}

export function openDatabase(dataDir: string): OpenedDatabase {
  fs.mkdirSync(dataDir, { recursive: true });
  const file = path.join(dataDir, "quorvel.sqlite");
  const isNew = !fs.existsSync(file);
  const db = new Database(file);
  db.pragma("journal_mode = WAL");
  db.pragma("synchronous = NORMAL");
  db.pragma("foreign_keys = ON");
  db.pragma("busy_timeout = 5000");
  // Large lists and searches touch many pages; keep them in memory rather than re-reading.
  db.pragma("cache_size = -65536");
  db.pragma("mmap_size = 536870912");
  db.exec(schema);
  addMissingColumns(db);
  return { db, isNew: isNew || !db.prepare("SELECT 1 FROM meta WHERE key = 'seeded'").get() };
}
