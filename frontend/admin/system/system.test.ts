import { afterEach, describe, expect, it } from "vitest";
import { columnCells } from "./activityColumns";
import { driveStatusTag, mountButton } from "./driveStatus";
import { pagerState } from "./pager";
import { storageCards } from "./storageCards";
import { readSystemCategory, SYSTEM_MENU_KEY } from "./systemCategories";
import { bytesText, gigabytesText, terabytesText } from "./systemTexts";

afterEach(() => localStorage.clear());

describe("byte texts", () => {
  it.each([
    [undefined, "—"],
    ["12", "—"],
    [512, "512 B"],
    [1536, "1.5 KB"],
    [5 * 1024 ** 2, "5.0 MB"],
    [3221225472, "3.00 GB"],
  ])("%s bytes read %j", (bytes, text) => expect(bytesText(bytes)).toBe(text));

  it("gigabytes and terabytes have two decimals", () => {
    expect(gigabytesText(1.5 * 1024 ** 3)).toBe("1.50 GB");
    expect(terabytesText(1024 ** 4 / 4)).toBe("0.25 TB");
    expect(gigabytesText(null)).toBe("—");
  });
});

describe("the pager", () => {
  it.each([
    [1, 0, "1 / 1", false, false],
    [1, 10, "1 / 1", false, false],
    [1, 11, "1 / 2", false, true],
    [2, 11, "2 / 2", true, false],
  ])("page %i of %i rows reads %s", (page, total, text, canBack, canForward) =>
    expect(pagerState(page, total)).toEqual({ pages: text.endsWith("2") ? 2 : 1, text, canBack, canForward }),
  );
});

describe("the activity chart", () => {
  it("stacks a column's levels with empty cells on top and the strongest at the bottom", () => {
    expect(columnCells([2, 0, 1], 12)).toEqual([0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2]);
  });
  it("takes only as many levels as the grid has rows, and reads odd levels as empty", () => {
    expect(columnCells([2, 2, 1, 7], 3)).toEqual([1, 2, 2]);
    expect(columnCells([9, "x"], 2)).toEqual([0, 0]);
    expect(columnCells(undefined)).toHaveLength(12);
  });
});

describe("the backup drive", () => {
  it.each([
    ["ready", "Ready", "green"],
    ["missing", "Missing", "gray"],
    ["plugged_in_not_mounted", "Not Mounted", "yellow"],
    ["mounted_not_writable", "Not Writable", "red"],
    ["mounted_elsewhere", "Wrong Mount", "orange"],
    ["spinning", "spinning", "gray"],
    [undefined, "—", "gray"],
  ])("status %s is tagged %s", (status, label, tone) =>
    expect(driveStatusTag(status)).toEqual({ label, tone }),
  );

  it.each([
    ["mounting", true, "Mounting…", true, null],
    ["unmounting", true, "Unmounting…", true, null],
    [null, true, "Mounted", false, "unmount"],
    [null, false, "Unmounted", false, "mount"],
  ] as const)("while %s with mounted %s the button reads %s", (running, mounted, label, disabled, action) => {
    const button = mountButton(running, mounted);
    expect([button.label, button.disabled, button.action]).toEqual([label, disabled, action]);
  });
});

describe("the stored category", () => {
  it.each([
    [null, "resources"],
    ["backups", "backups"],
    ["activity", "activity"],
    ["reports", "resources"],
  ])("%s opens %s", (stored, category) => {
    if (stored) localStorage.setItem(SYSTEM_MENU_KEY, stored);
    expect(readSystemCategory()).toBe(category);
  });
});

describe("storage cards", () => {
  const data = {
    host: {
      storage: {
        usedBytes: 600,
        totalBytes: 1000,
        systemUsedBytes: 500,
        systemUsedPercent: 50,
        bar: [
          { key: "shop", label: "shop", percent: 10, tone: "used", baseKey: "shop" },
          { key: "idle", label: "idle", percent: 0, tone: "used", baseKey: "idle" },
        ],
      },
      memory: { usedBytes: 10, totalBytes: 100, systemUsedBytes: 0, bar: [] },
    },
    stack: {
      storage: { bytes: 100, bar: [] },
      memory: { usageBytes: 5, allocatedBytes: 8, bar: [] },
      services: [{ service: "db", storageBytes: 100, memoryUsageBytes: 5, memoryAllocatedBytes: 8 }],
    },
    projects: [
      { projectName: "shop", storage: { bytes: 100 }, memory: { usageBytes: 5, allocatedBytes: 8 } },
      { projectName: "idle", storage: { bytes: 0 }, memory: { usageBytes: 0 } },
    ],
  };

  it("leaves out a project using no storage and sorts the rest largest first", () => {
    const [hostStorage] = storageCards(data);
    expect(hostStorage?.rows.map((row) => [row.label, row.bytes, row.percent])).toEqual([
      ["Host System", 500, 50],
      ["shop", 100, 10],
    ]);
  });

  it("names the stack cards after the project, STACK without one, and falls back for totals", () => {
    const cards = storageCards(data);
    expect(cards.map((card) => card.title)).toEqual([
      "HOST STORAGE",
      "HOST MEMORY",
      "STACK STORAGE",
      "STACK MEMORY",
    ]);
    expect(cards[2]?.totalBytes).toBe(100);
    expect(cards[3]?.totalBytes).toBe(8);
    expect(cards[3]?.rows[0]).toMatchObject({ key: "db", memoryUsed: "5 B", memoryAllocated: "8 B" });
    // No host system row for memory: nothing else uses it.
    expect(cards[1]?.rows.map((row) => row.key)).toEqual(["shop"]);
  });
});
