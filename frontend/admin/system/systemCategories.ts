import { readStored, writeStored } from "../../foundation/storage";

export const SYSTEM_MENU_KEY = "os_systems_menu";

export const SYSTEM_CATEGORIES = [
  { id: "resources", label: "Resources" },
  { id: "backups", label: "Backups" },
  { id: "activity", label: "Activity" },
] as const;

export type SystemCategory = (typeof SYSTEM_CATEGORIES)[number]["id"];

/** The stored category; the first for a missing or unknown one. */
export function readSystemCategory(): SystemCategory {
  const stored = readStored(SYSTEM_MENU_KEY);
  return SYSTEM_CATEGORIES.find((category) => category.id === stored)?.id ?? "resources";
}

export function storeSystemCategory(category: SystemCategory): void {
  writeStored(SYSTEM_MENU_KEY, category);
}
