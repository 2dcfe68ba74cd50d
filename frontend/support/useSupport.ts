import { useContext } from "react";
import { SupportContext, type SupportContextValue } from "./supportContext";

export function useSupport(): SupportContextValue {
  const context = useContext(SupportContext);
  if (!context) throw new Error("useSupport must be used inside SupportProvider");
  return context;
}
