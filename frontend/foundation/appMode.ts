import { useCallback, useState } from "react";
import { readStored, writeStored } from "./storage";

export const APP_MODE_KEY = "os_app_mode";
export type AppMode = "operations" | "admin";

/** "admin" opens the administration shell; every other stored value the operations workspace. */
export function readAppMode(): AppMode {
  return readStored(APP_MODE_KEY) === "admin" ? "admin" : "operations";
}

export function useAppMode(): [AppMode, (mode: AppMode) => void] {
  const [mode, setMode] = useState(readAppMode);
  const switchMode = useCallback((next: AppMode) => {
    setMode(next);
    writeStored(APP_MODE_KEY, next);
  }, []);
  return [mode, switchMode];
}
