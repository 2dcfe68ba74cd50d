import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

// The style sheet is the contract every component is written against.
const css = readFileSync(resolve(import.meta.dirname, "../../assets/style.css"), "utf8");

function variablesOf(selector: string): Map<string, string> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf("}", start));
  return new Map(
    [...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1] as string, (m[2] as string).trim()]),
  );
}

const light = variablesOf(":root");
const dark = variablesOf(':root[data-theme="dark"]');
const grayScale = [
  "--white",
  ...[50, 100, 200, 300, 400, 500, 600, 700, 800, 900].map((n) => `--gray-${n}`),
  "--gray-950",
];

describe("theme variables", () => {
  it("start at 11px with a small size one pixel smaller, in JetBrains Mono", () => {
    expect(light.get("--font-size")).toBe("11px");
    expect(light.get("--font-size-sm")).toBe("calc(var(--font-size) - 1px)");
    expect(light.get("--font-family")).toMatch(/^"JetBrains Mono"/);
  });

  it("mirror the gray scale in the dark theme", () => {
    grayScale.forEach((name, index) => {
      const mirror = grayScale[grayScale.length - 1 - index] as string;
      expect(dark.get(name), name).toBe(light.get(mirror));
    });
    expect(light.get("--gray-50")).toBe("#f9fafb");
    expect(light.get("--gray-950")).toBe("#1f2222");
  });

  it.each([
    ["--red-bg", "#fee2e2", "#fecaca"],
    ["--orange-bg", "#ffedd5", "#fed7aa"],
    ["--yellow-bg", "#fef9c3", "#fef08a"],
    ["--green-bg", "#dcfce7", "#bbf7d0"],
    ["--blue-bg", "#dbeafe", "#bfdbfe"],
    ["--purple-bg", "#f3e8ff", "#e9d5ff"],
  ])("give %s its light and dark tint", (name, lightValue, darkValue) => {
    expect(light.get(name)).toBe(lightValue);
    expect(dark.get(name)).toBe(darkValue);
  });

  it("keep the fixed colours out of the dark theme", () => {
    for (const name of [...light.keys()].filter(
      (n) => n.endsWith("-dark") || n.endsWith("-fixed") || n.endsWith("-text"),
    ))
      expect(dark.has(name), name).toBe(false);
    expect(light.get("--gray-950-fixed")).toBe("#1f2222");
    expect(light.get("--blue-text")).toBe("#2563eb");
  });

  it("loads six font faces: 400, 500 and 600, upright and italic, with swap display", () => {
    const faces = [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map((m) => m[1] as string);
    expect(faces).toHaveLength(6);
    const kinds = faces.map(
      (face) => `${/font-weight:\s*(\d+)/.exec(face)?.[1]}-${/font-style:\s*(\w+)/.exec(face)?.[1]}`,
    );
    expect(kinds.sort()).toEqual([
      "400-italic",
      "400-normal",
      "500-italic",
      "500-normal",
      "600-italic",
      "600-normal",
    ]);
    for (const face of faces) expect(face).toContain("font-display: swap");
  });
});
