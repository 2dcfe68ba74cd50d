import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../assets/style.css";
import { App } from "./foundation/App";

const container = document.getElementById("root");
if (!container) throw new Error("the entry page has no #root element");
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
