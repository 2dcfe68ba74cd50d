import { readdirSync, readFileSync } from "node:fs";

// Process facts from /proc: the app's process tree and its memory.

interface ProcessInfo {
  pid: number;
  parent: number;
  name: string;
  startTicks: number;
  cpuTicks: number; // user and system time so far, in USER_HZ ticks
}

const ticksPerSecond = 100; // USER_HZ on Linux

function readProcess(pid: number): ProcessInfo | undefined {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const close = stat.lastIndexOf(")");
    const fields = stat.slice(close + 2).split(" ");
    return {
      pid,
      name: stat.slice(stat.indexOf("(") + 1, close),
      parent: Number(fields[1]),
      startTicks: Number(fields[19]),
      cpuTicks: Number(fields[11]) + Number(fields[12]),
    };
  } catch {
    return undefined;
  }
}

function allProcesses(): ProcessInfo[] {
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .map((entry) => readProcess(Number(entry)))
    .filter((info): info is ProcessInfo => info !== undefined);
}

/** The newest process with this exact command name. */
export function newestProcessNamed(name: string): ProcessInfo | undefined {
  return allProcesses()
    .filter((info) => info.name === name)
    .sort((a, b) => b.startTicks - a.startTicks)[0];
}

/** The app's own process on an X display: other runs may have quorvel processes of their own. */
export function appProcessOn(display: string): ProcessInfo {
  const marker = `\0DISPLAY=${display}\0`;
  for (const info of allProcesses().filter((candidate) => candidate.name === "quorvel")) {
    try {
      if (`\0${readFileSync(`/proc/${info.pid}/environ`, "utf8")}`.includes(marker)) return info;
    } catch {
      // the process ended meanwhile
    }
  }
  throw new Error(`no quorvel process on ${display}`);
}

/** CPU time a process has used so far, in seconds. */
export function cpuSeconds(pid: number): number {
  return (readProcess(pid)?.cpuTicks ?? 0) / ticksPerSecond;
}

/** The process and all its descendants (WebKit's web and network processes). */
export function processTree(rootPid: number): ProcessInfo[] {
  const processes = allProcesses();
  const tree = processes.filter((info) => info.pid === rootPid);
  for (let i = 0; i < tree.length; i++)
    tree.push(...processes.filter((info) => info.parent === (tree[i] as ProcessInfo).pid));
  return tree;
}

export function memoryKiB(pid: number): { rss: number; pss: number } {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
  return { rss: field("Rss"), pss: field("Pss") };
}

export interface TreeMemory {
  rss: number;
  pss: number;
  processes: number;
}

/** The memory of a process and its descendants (a program with its WebKit processes), in KiB. */
export function treeMemoryKiB(pid: number): TreeMemory {
  return processTree(pid).reduce(
    (sum, info) => {
      try {
        const m = memoryKiB(info.pid);
        return { rss: sum.rss + m.rss, pss: sum.pss + m.pss, processes: sum.processes + 1 };
      } catch {
        return sum; // ended meanwhile
      }
    },
    { rss: 0, pss: 0, processes: 0 },
  );
}

/** Wall-clock time (ms since the epoch) at which a process started. */
export function startedAtMs(info: ProcessInfo): number {
  const uptimeSeconds = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  const bootMs = Date.now() - uptimeSeconds * 1000;
  return bootMs + (info.startTicks / ticksPerSecond) * 1000;
}

/** Whether a process has ended: gone, or a zombie its parent has not reaped yet. */
export function hasEnded(pid: number): boolean {
  try {
    return /^State:\s+Z/m.test(readFileSync(`/proc/${pid}/status`, "utf8"));
  } catch {
    return true;
  }
}
