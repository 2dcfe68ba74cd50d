import { describe, expect, it } from "vitest";
import { passesShowIf } from "./showIf";

describe("visibility rule", () => {
  const record = { status: "open", count: 0, name: "Acme", empty: "" };
  it.each([
    ["no rule", undefined, true],
    ["a rule without operator", { key: "status" }, true],
    ["a rule without key", { in: ["open"] }, true],
    ["in: listed", { key: "status", in: ["open", "done"] }, true],
    ["in: not listed", { key: "status", in: ["done"] }, false],
    ["in: not a list", { key: "status", in: "open" }, false],
    ["not_in: listed", { key: "status", not_in: ["open"] }, false],
    ["not_in: not listed", { key: "status", not_in: ["done"] }, true],
    ["truthy on a text", { key: "name", truthy: true }, true],
    ["truthy whatever its own value", { key: "name", truthy: false }, true],
    ["truthy on zero", { key: "count", truthy: true }, false],
    ["truthy on an absent field", { key: "missing", truthy: true }, false],
    ["falsy on an empty text", { key: "empty", falsy: true }, true],
    ["falsy whatever its own value", { key: "missing", falsy: false }, true],
    ["falsy on a text", { key: "name", falsy: true }, false],
    ["eq equal", { key: "status", eq: "open" }, true],
    ["eq different", { key: "status", eq: "done" }, false],
    ["eq null on an absent field", { key: "missing", eq: null }, true],
    ["eq null on a present field", { key: "status", eq: null }, false],
    ["eq is strict", { key: "count", eq: "0" }, false],
    ["in decides before eq", { key: "status", in: ["done"], eq: "open" }, false],
    ["not_in decides before truthy", { key: "status", not_in: ["done"], truthy: true, eq: "x" }, true],
    ["truthy decides before falsy", { key: "count", truthy: true, falsy: true }, false],
  ])("%s", (_name, rule, visible) => {
    expect(passesShowIf(rule, record)).toBe(visible);
  });
});
