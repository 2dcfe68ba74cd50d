import { describe, expect, it } from "vitest";
import { decisionTone, figureText, fileSizeText, scoreTone } from "./loomRules";

describe("modeling colours and texts", () => {
  it.each([
    [75, "green"],
    [74, "yellow"],
    [50, "yellow"],
    [49, "red"],
  ])("a readiness score of %i is %s", (score, tone) => expect(scoreTone(score)).toBe(tone));

  it.each([
    ["keep", "green"],
    ["keep with fixes", "yellow"],
    ["split", "orange"],
    ["drop", "red"],
    ["merge", "blue"],
    ["rename", "purple"],
    ["normalize", "purple"],
    ["needs review", undefined],
  ])("the decision %s is %s", (decision, tone) => expect(decisionTone(decision)).toBe(tone));

  it.each([
    [0, ""],
    ["12", ""],
    [1023, "1023 B"],
    [1536, "1.5 KB"],
    [5 * 1024 * 1024, "5.0 MB"],
    [3 * 1024 ** 3, "3.0 GB"],
  ])("a file of %s bytes reads %j", (bytes, text) => expect(fileSizeText(bytes)).toBe(text));

  it("a missing figure keeps its unit", () => {
    expect(figureText(undefined, "%")).toBe("—%");
    expect(figureText(42.5, "%")).toBe("42.5%");
  });
});
