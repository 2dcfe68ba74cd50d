import { createContext, type ReactNode, useCallback, useMemo, useRef, useState } from "react";
import { accessTokenKey, currentEnvironment } from "./environments";
import { endSession } from "./signOut";
import { readToken } from "./tokenStore";

export type LogoutOperation = () => void | Promise<void>;

export interface ToolContextValue {
  authed: boolean;
  onAuth: () => void;
  logout: () => void;
  registerLogout: (operation: LogoutOperation) => void;
}

export const ToolContext = createContext<ToolContextValue | null>(null);

/** The signed-in state of the whole front end; the outermost component. */
export function ToolProvider({ children }: { children: ReactNode }) {
  // Nothing sets it back to false: signing out reloads the front end.
  const [authed, setAuthed] = useState(() => Boolean(readToken(accessTokenKey(currentEnvironment()))));
  const replacement = useRef<LogoutOperation | null>(null);

  const onAuth = useCallback(() => setAuthed(true), []);
  const logout = useCallback(() => {
    if (replacement.current) void replacement.current();
    else endSession(currentEnvironment());
  }, []);
  const registerLogout = useCallback((operation: LogoutOperation) => {
    replacement.current = operation;
  }, []);

  const value = useMemo(
    () => ({ authed, onAuth, logout, registerLogout }),
    [authed, onAuth, logout, registerLogout],
  );
  return <ToolContext.Provider value={value}>{children}</ToolContext.Provider>;
}
