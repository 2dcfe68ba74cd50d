import { useContext } from "react";
import { ConfigContext, type ConfigContextValue } from "./configContext";

export function useConfig(): ConfigContextValue {
  const context = useContext(ConfigContext);
  if (!context) throw new Error("useConfig must be used inside ConfigProvider");
  return context;
}
