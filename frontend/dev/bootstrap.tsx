import { type ReactNode, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../../assets/style.css";
import "./gallery.css";

/** Mounts a gallery page into #root with the application's style foundation. */
export function mountGallery(page: ReactNode): void {
  const container = document.getElementById("root");
  if (!container) throw new Error("the gallery page has no #root element");
  createRoot(container).render(<StrictMode>{page}</StrictMode>);
}
