import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

// Rendered trees would otherwise pile up between tests.
afterEach(cleanup);
