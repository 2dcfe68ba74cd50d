import { createContext, type ReactNode, useContext, useMemo } from "react";
import { ADMIN_IDENTITY } from "../foundation/clientIdentity";
import { type PostFetch, usePostFetch } from "../foundation/postFetch";

interface AdminConfig {
  postFetch: PostFetch;
}

const AdminConfigContext = createContext<AdminConfig | null>(null);

/** The administration pages' request function: the shared one, naming the administration client. */
export function AdminConfigProvider({ children }: { children: ReactNode }) {
  const postFetch = usePostFetch(ADMIN_IDENTITY);
  const value = useMemo(() => ({ postFetch }), [postFetch]);
  return <AdminConfigContext.Provider value={value}>{children}</AdminConfigContext.Provider>;
}

export function useAdminConfig(): AdminConfig {
  const config = useContext(AdminConfigContext);
  if (!config) throw new Error("useAdminConfig must be used inside <AdminConfigProvider />");
  return config;
}
