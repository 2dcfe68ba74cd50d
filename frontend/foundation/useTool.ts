import { useContext } from "react";
import { ToolContext, type ToolContextValue } from "./ToolProvider";

export function useTool(): ToolContextValue {
  const context = useContext(ToolContext);
  if (!context) throw new Error("useTool must be used inside <ToolProvider />");
  return context;
}
