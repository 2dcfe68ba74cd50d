import type { Rec } from "../../foundation/jsonRecord";
import { bytesText } from "./systemTexts";

export interface BarSegment {
  key: string;
  label: string;
  percent: number | null;
  tone: "used" | "allocated" | "unused" | string;
  baseKey: string;
}

export interface CardRow {
  key: string;
  label: string;
  bytes: number;
  percent: number | null;
  memoryUsed?: string;
  memoryAllocated?: string;
}

export interface StorageCardData {
  key: string;
  title: string;
  usedBytes: number | undefined;
  totalBytes: number | undefined;
  segments: BarSegment[];
  rows: CardRow[];
}

const record = (value: unknown): Rec =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Rec) : {};
const list = (value: unknown): Rec[] => (Array.isArray(value) ? value.map(record) : []);
const number = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;
const text = (value: unknown) => (typeof value === "string" ? value : "");

function segmentsOf(source: Rec): BarSegment[] {
  return list(source.bar).map((segment) => ({
    key: text(segment.key),
    label: text(segment.label),
    percent: number(segment.percent) ?? null,
    tone: text(segment.tone),
    baseKey: text(segment.baseKey),
  }));
}

/** The percent of the first "used" segment of `key`, none without one. */
function usedPercent(segments: BarSegment[], key: string): number | null {
  return segments.find((segment) => segment.baseKey === key && segment.tone === "used")?.percent ?? null;
}

/** Rows of 0 bytes go; the rest largest first. */
const ordered = (rows: CardRow[]) => rows.filter((row) => row.bytes > 0).sort((a, b) => b.bytes - a.bytes);

function hostSystemRow(source: Rec, key: string, memory: boolean): CardRow[] {
  const bytes = number(source.systemUsedBytes) ?? 0;
  if (bytes <= 0) return [];
  return [
    {
      key,
      label: "Host System",
      bytes,
      percent: number(source.systemUsedPercent) ?? null,
      ...(memory ? { memoryUsed: bytesText(bytes), memoryAllocated: "—" } : {}),
    },
  ];
}

/** Where a card row's figures come from: a project or a service. */
interface RowSource {
  key: string;
  label: string;
  bytes: unknown;
  used?: unknown;
  allocated?: unknown;
}

function rowsOf(sources: RowSource[], segments: BarSegment[], memory: boolean): CardRow[] {
  return sources.map((source) => ({
    key: source.key,
    label: source.label,
    bytes: number(source.bytes) ?? 0,
    percent: usedPercent(segments, source.key),
    ...(memory ? { memoryUsed: bytesText(source.used), memoryAllocated: bytesText(source.allocated) } : {}),
  }));
}

/** The four storage cards of the Resources page from the server's resource data. */
export function storageCards(data: Rec): StorageCardData[] {
  const host = record(data.host);
  const stack = record(data.stack);
  const projects = list(data.projects);
  const services = list(stack.services);
  const hostStorage = record(host.storage);
  const hostMemory = record(host.memory);
  const stackStorage = record(stack.storage);
  const stackMemory = record(stack.memory);
  const projectName = text(stack.projectName) || "STACK";
  const card = (
    key: string,
    title: string,
    source: Rec,
    used: unknown,
    total: unknown,
    rows: (segments: BarSegment[]) => CardRow[],
  ) => {
    const segments = segmentsOf(source);
    return {
      key,
      title,
      usedBytes: number(used),
      totalBytes: number(total),
      segments,
      rows: ordered(rows(segments)),
    };
  };
  const project = (entry: Rec, figures: (entry: Rec) => Partial<RowSource>): RowSource => ({
    key: text(entry.projectName),
    label: text(entry.projectName),
    bytes: 0,
    ...figures(entry),
  });
  const service = (entry: Rec, figures: (entry: Rec) => Partial<RowSource>): RowSource => ({
    key: text(entry.key) || text(entry.service),
    label: text(entry.service),
    bytes: 0,
    ...figures(entry),
  });
  const projectMemory = (entry: Rec) => {
    const memory = record(entry.memory);
    return { bytes: memory.usageBytes, used: memory.usageBytes, allocated: memory.allocatedBytes };
  };
  const serviceMemory = (entry: Rec) => ({
    bytes: entry.memoryUsageBytes,
    used: entry.memoryUsageBytes,
    allocated: entry.memoryAllocatedBytes,
  });
  return [
    card(
      "host-storage",
      "HOST STORAGE",
      hostStorage,
      hostStorage.usedBytes,
      hostStorage.totalBytes,
      (segments) => [
        ...rowsOf(
          projects.map((entry) => project(entry, () => ({ bytes: record(entry.storage).bytes }))),
          segments,
          false,
        ),
        ...hostSystemRow(hostStorage, "host-system-storage", false),
      ],
    ),
    card(
      "host-memory",
      "HOST MEMORY",
      hostMemory,
      hostMemory.usedBytes,
      hostMemory.totalBytes,
      (segments) => [
        ...rowsOf(
          projects.map((entry) => project(entry, projectMemory)),
          segments,
          true,
        ),
        ...hostSystemRow(hostMemory, "host-system-memory", true),
      ],
    ),
    card(
      "stack-storage",
      `${projectName} STORAGE`,
      stackStorage,
      stackStorage.bytes,
      stackStorage.barTotalBytes ?? stackStorage.bytes,
      (segments) =>
        rowsOf(
          services.map((entry) => service(entry, () => ({ bytes: entry.storageBytes }))),
          segments,
          false,
        ),
    ),
    card(
      "stack-memory",
      `${projectName} MEMORY`,
      stackMemory,
      stackMemory.usageBytes,
      number(stackMemory.barTotalBytes) ?? number(stackMemory.allocatedBytes) ?? hostMemory.totalBytes,
      (segments) =>
        rowsOf(
          services.map((entry) => service(entry, serviceMemory)),
          segments,
          true,
        ),
    ),
  ];
}
