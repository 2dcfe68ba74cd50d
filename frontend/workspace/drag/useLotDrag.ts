import { useContext } from "react";
import { LotDragContext, type LotDragValue } from "./lotDragContext";

export function useLotDrag(): LotDragValue {
  const context = useContext(LotDragContext);
  if (!context) throw new Error("useLotDrag must be used inside <LotDragProvider>");
  return context;
}
