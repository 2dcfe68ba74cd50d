import { describe, expect, it } from "vitest";
import { countDownload, NO_DOWNLOAD, progressBarText } from "./progress";

describe("progress bar text", () => {
  it.each([
    [0, `[${"-".repeat(20)}] 0%`],
    [45, `[${"█".repeat(9)}${"-".repeat(11)}] 45%`],
    [47, `[${"█".repeat(9)}${"-".repeat(11)}] 47%`],
    [48, `[${"█".repeat(10)}${"-".repeat(10)}] 48%`],
    [100, `[${"█".repeat(20)}] 100%`],
    [130, `[${"█".repeat(20)}] 100%`],
    [-5, `[${"-".repeat(20)}] 0%`],
  ])("shows %i percent", (percent, text) => {
    expect(progressBarText(percent)).toBe(text);
  });
});

describe("download counting", () => {
  it("turns received bytes into a rounded percent of the announced length", () => {
    let count = countDownload(NO_DOWNLOAD, { event: "Started", data: { contentLength: 2000 } });
    count = countDownload(count, { event: "Progress", data: { chunkLength: 9 } });
    expect(count.percent).toBe(0);
    count = countDownload(count, { event: "Progress", data: { chunkLength: 1 } }); // 0.5 % rounds up
    expect(count.percent).toBe(1);
    count = countDownload(count, { event: "Progress", data: { chunkLength: 1990 } });
    count = countDownload(count, { event: "Finished" });
    expect(count).toEqual({ total: 2000, received: 2000, percent: 100 });
  });

  it("holds at 100 percent when more arrives than the server announced", () => {
    let count = countDownload(NO_DOWNLOAD, { event: "Started", data: { contentLength: 1000 } });
    count = countDownload(count, { event: "Progress", data: { chunkLength: 1500 } });
    expect(count.percent).toBe(100);
  });

  it("stays at 0 percent when the server announced no length", () => {
    let count = countDownload(NO_DOWNLOAD, { event: "Started", data: { contentLength: null } });
    count = countDownload(count, { event: "Progress", data: { chunkLength: 5000 } });
    expect(count.percent).toBe(0);
  });
});
