import { useContext, useSyncExternalStore } from "react";
import { SupportPointersContext } from "./supportContext";
import type { SupportPointers } from "./supportPointers";

/** The pointers drawn while sharing; only what draws them should read them. */
export function useSupportPointers(): SupportPointers {
  const store = useContext(SupportPointersContext);
  if (!store) throw new Error("useSupportPointers must be used inside SupportProvider");
  return useSyncExternalStore(store.subscribe, () => store.state);
}
