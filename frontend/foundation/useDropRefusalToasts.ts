// Files the desktop shell would not read from a drop (a folder, a link, too large)
// are named in an error toast, so a drop never loses a file without saying so.
import { useEffect } from "react";
import { FILE_DROP_REFUSED_EVENT, type RefusedDroppedFile } from "./nativeFileDrop";
import { useToast } from "./toast/useToast";

const NAMED_AT_MOST = 3;

export function refusalMessage(refused: RefusedDroppedFile[]): string {
  const named = refused.slice(0, NAMED_AT_MOST).map((file) => `${file.name} (${file.reason})`);
  const more = refused.length - named.length;
  return `Not added: ${named.join(", ")}${more > 0 ? ` and ${more} more` : ""}`;
}

export function useDropRefusalToasts(): void {
  const { showToast } = useToast();
  useEffect(() => {
    const onRefused = (event: Event) => {
      const refused = (event as CustomEvent<RefusedDroppedFile[]>).detail;
      if (Array.isArray(refused) && refused.length > 0) showToast(refusalMessage(refused), "error");
    };
    window.addEventListener(FILE_DROP_REFUSED_EVENT, onRefused);
    return () => window.removeEventListener(FILE_DROP_REFUSED_EVENT, onRefused);
  }, [showToast]);
}
