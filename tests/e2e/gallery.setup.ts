import { test } from "@playwright/test";
import { buildGallery } from "../support/gallery";

// Runs once before the e2e specs, which then share this build of the galleries.
test("build the development galleries", () => {
  test.setTimeout(180_000);
  buildGallery();
});
