import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../assets/style.css";
import { App } from "./app/App";
import { applyStoredAppearance } from "./foundation/appearance";
import { installNativeFileDrop } from "./foundation/nativeFileDrop";
import { loadTokenStore } from "./foundation/tokenStore";

// Before anything is drawn: the stored theme and font size, and the tokens of the
// desktop shell's token store (so that the signed-in state is known at once).
applyStoredAppearance();
await loadTokenStore();
// Files dropped on the desktop window from other applications reach drop handlers.
await installNativeFileDrop();

const container = document.getElementById("root");
if (!container) throw new Error("the entry page has no #root element");
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
