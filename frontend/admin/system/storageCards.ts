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

  const hostStorageSegments = segmentsOf(hostStorage);
  const hostMemorySegments = segmentsOf(hostMemory);
  const stackStorageSegments = segmentsOf(stackStorage);
  const stackMemorySegments = segmentsOf(stackMemory);
  const serviceKey = (service: Rec) => text(service.key) || text(service.service);

  return [
    {
      key: "host-storage",
      title: "HOST STORAGE",
      usedBytes: number(hostStorage.usedBytes),
      totalBytes: number(hostStorage.totalBytes),
      segments: hostStorageSegments,
      rows: ordered([
        ...projects.map((project) => {
          const name = text(project.projectName);
          return {
            key: name,
            label: name,
            bytes: number(record(project.storage).bytes) ?? 0,
            percent: usedPercent(hostStorageSegments, name),
          };
        }),
        ...hostSystemRow(hostStorage, "host-system-storage", false),
      ]),
    },
    {
      key: "host-memory",
      title: "HOST MEMORY",
      usedBytes: number(hostMemory.usedBytes),
      totalBytes: number(hostMemory.totalBytes),
      segments: hostMemorySegments,
      rows: ordered([
        ...projects.map((project) => {
          const name = text(project.projectName);
          const memory = record(project.memory);
          return {
            key: name,
            label: name,
            bytes: number(memory.usageBytes) ?? 0,
            percent: usedPercent(hostMemorySegments, name),
            memoryUsed: bytesText(memory.usageBytes),
            memoryAllocated: bytesText(memory.allocatedBytes),
          };
        }),
        ...hostSystemRow(hostMemory, "host-system-memory", true),
      ]),
    },
    {
      key: "stack-storage",
      title: `${projectName} STORAGE`,
      usedBytes: number(stackStorage.bytes),
      totalBytes: number(stackStorage.barTotalBytes) ?? number(stackStorage.bytes),
      segments: stackStorageSegments,
      rows: ordered(
        services.map((service) => ({
          key: serviceKey(service),
          label: text(service.service),
          bytes: number(service.storageBytes) ?? 0,
          percent: usedPercent(stackStorageSegments, serviceKey(service)),
        })),
      ),
    },
    {
      key: "stack-memory",
      title: `${projectName} MEMORY`,
      usedBytes: number(stackMemory.usageBytes),
      totalBytes:
        number(stackMemory.barTotalBytes) ??
        number(stackMemory.allocatedBytes) ??
        number(hostMemory.totalBytes),
      segments: stackMemorySegments,
      rows: ordered(
        services.map((service) => ({
          key: serviceKey(service),
          label: text(service.service),
          bytes: number(service.memoryUsageBytes) ?? 0,
          percent: usedPercent(stackMemorySegments, serviceKey(service)),
          memoryUsed: bytesText(service.memoryUsageBytes),
          memoryAllocated: bytesText(service.memoryAllocatedBytes),
        })),
      ),
    },
  ];
}
