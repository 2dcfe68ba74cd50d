import os from "node:os";
import path from "node:path";
import type { JsonObject } from "../catalog.ts";
import { fileSystemUsage, filesBytes, folderBytes } from "./diskUsage.ts";

// The figures of the System page, read from the machine the server runs on: the CPU, the
// memory, the file system of the data folder, and what this server holds in it (its
// stores) and in memory. The server is the one project of the host; its stores are the
// services of that project.

export const projectName = "quorvel-local";

export interface StoreFolders {
  dataDir: string;
  /** Folders whose bytes belong to the server besides the database. */
  stores: { key: string; service: string; folder: string }[];
}

interface Service {
  service: string;
  key: string;
  storageBytes: number;
  memoryUsageBytes: number;
  memoryAllocatedBytes: number;
}

const percentOf = (part: number, whole: number) => (whole > 0 ? Math.round((part / whole) * 1000) / 10 : 0);

function services(folders: StoreFolders): Service[] {
  const memory = process.memoryUsage();
  const database = path.join(folders.dataDir, "quorvel.sqlite");
  return [
    {
      service: "Server process",
      key: "server",
      storageBytes: 0,
      memoryUsageBytes: memory.heapUsed + memory.external,
      memoryAllocatedBytes: memory.rss,
    },
    {
      service: "Database",
      key: "database",
      storageBytes: filesBytes([database, `${database}-wal`, `${database}-shm`]),
      memoryUsageBytes: 0,
      memoryAllocatedBytes: 0,
    },
    ...folders.stores.map((store) => ({
      service: store.service,
      key: store.key,
      storageBytes: folderBytes(store.folder),
      memoryUsageBytes: 0,
      memoryAllocatedBytes: 0,
    })),
  ];
}

/** A bar of one host resource: this project, the rest of the host, and what is left. */
function hostBar(total: number, projectBytes: number, systemBytes: number, systemKey: string): JsonObject[] {
  const project = percentOf(projectBytes, total);
  const system = percentOf(systemBytes, total);
  return [
    { key: projectName, label: projectName, percent: project, tone: "used", baseKey: projectName },
    { key: systemKey, label: "Host System", percent: system, tone: "allocated", baseKey: systemKey },
    {
      key: "unused",
      label: "Unused",
      percent: Math.max(0, Math.round((100 - project - system) * 10) / 10),
      tone: "unused",
      baseKey: "unused",
    },
  ];
}

/** `system_data` of the resources request. */
export function resourceData(folders: StoreFolders): JsonObject {
  const disk = fileSystemUsage(folders.dataDir);
  const list = services(folders);
  const stackBytes = list.reduce((sum, service) => sum + service.storageBytes, 0);
  const server = list[0] as Service;
  const totalMemory = os.totalmem();
  const usedMemory = totalMemory - os.freemem();
  const systemStorage = Math.max(0, disk.usedBytes - stackBytes);
  const systemMemory = Math.max(0, usedMemory - server.memoryAllocatedBytes);
  return {
    host: {
      storage: {
        usedBytes: disk.usedBytes,
        totalBytes: disk.totalBytes,
        bar: hostBar(disk.totalBytes, stackBytes, systemStorage, "host-system-storage"),
        systemUsedBytes: systemStorage,
        systemUsedPercent: percentOf(systemStorage, disk.totalBytes),
      },
      memory: {
        usedBytes: usedMemory,
        totalBytes: totalMemory,
        bar: hostBar(totalMemory, server.memoryAllocatedBytes, systemMemory, "host-system-memory"),
        systemUsedBytes: systemMemory,
        systemUsedPercent: percentOf(systemMemory, totalMemory),
      },
    },
    stack: {
      projectName,
      storage: {
        bytes: stackBytes,
        barTotalBytes: stackBytes,
        bar: list
          .filter((service) => service.storageBytes > 0)
          .map((service) => ({
            key: service.key,
            label: service.service,
            percent: percentOf(service.storageBytes, stackBytes),
            tone: "used",
            baseKey: service.key,
          })),
      },
      memory: {
        usageBytes: server.memoryUsageBytes,
        allocatedBytes: server.memoryAllocatedBytes,
        barTotalBytes: server.memoryAllocatedBytes,
        bar: [
          {
            key: "server-used",
            label: "Server process, in use",
            percent: percentOf(server.memoryUsageBytes, server.memoryAllocatedBytes),
            tone: "used",
            baseKey: "server",
          },
          {
            key: "server-allocated",
            label: "Server process, allocated",
            percent: percentOf(
              server.memoryAllocatedBytes - server.memoryUsageBytes,
              server.memoryAllocatedBytes,
            ),
            tone: "allocated",
            baseKey: "server",
          },
        ],
      },
      services: list as unknown as JsonObject[],
    },
    projects: [
      {
        projectName,
        storage: { bytes: stackBytes },
        memory: { usageBytes: server.memoryUsageBytes, allocatedBytes: server.memoryAllocatedBytes },
      },
    ],
  };
}

/** `system_data` of the summary request. */
export function summaryData(folders: StoreFolders): JsonObject {
  const cpus = os.cpus();
  const list = services(folders);
  return {
    host: {
      cpu: { model: cpus[0]?.model.trim() ?? "unknown", cores: cpus.length },
      storage: { usePercent: `${fileSystemUsage(folders.dataDir).usePercent}%` },
    },
    stack: {
      projectName,
      containerCount: 1,
      services: list.map((service) => ({
        service: service.service,
        key: service.key,
        storageBytes: service.storageBytes,
      })),
    },
  };
}
