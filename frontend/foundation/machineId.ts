import { readStored, writeStored } from "./storage";

export const MACHINE_ID_KEY = "stavikMachineId";

/** This installation's identifier: a random UUID made the first time and kept. */
export function machineId(): string {
  const stored = readStored(MACHINE_ID_KEY);
  if (stored) return stored;
  const created = crypto.randomUUID();
  writeStored(MACHINE_ID_KEY, created);
  return created;
}
