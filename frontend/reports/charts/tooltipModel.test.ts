import { describe, expect, it } from "vitest";
import { tooltipContent } from "./tooltipModel";

const bar = (name: string, value: unknown, color?: string) => ({
  name,
  value,
  color,
  payload: { label: "Mar" },
});

describe("tooltipContent", () => {
  it.each([
    { case: "inactive", input: { active: false, payload: [bar("a", 1)] } },
    { case: "no entries", input: { active: true, payload: [] } },
  ])("shows nothing when $case", ({ input }) => {
    expect(tooltipContent(input)).toBeNull();
  });

  it("auto picks node for a record with a text name and a value", () => {
    const entry = { value: 120, payload: { name: "North", value: "120" } };
    expect(tooltipContent({ active: true, payload: [entry], label: "ignored" })).toEqual({
      kind: "value",
      title: "North",
      value: 120,
    });
  });

  it("auto picks multi for several entries and single for one", () => {
    const multi = tooltipContent({ active: true, payload: [bar("a", 1), bar("b", 2)], label: "Mar" });
    expect(multi?.kind).toBe("rows");
    expect(tooltipContent({ active: true, payload: [bar("a", "7")], label: "Mar" })).toEqual({
      kind: "value",
      title: "Mar",
      value: 7,
    });
  });

  it("multi keeps numeric rows, names them and sorts them largest first", () => {
    const content = tooltipContent({
      active: true,
      mode: "multi",
      label: "Mar",
      payload: [
        { value: 3, dataKey: "late", fill: "#f00" },
        { name: "Done", value: 9, color: "#0f0", fill: "#00f" },
        { value: 5, stroke: "#abc" },
        { name: "Missing", value: undefined },
      ],
    });
    expect(content).toEqual({
      kind: "rows",
      title: "Mar",
      rows: [
        { series: 1, name: "Done", value: 9, color: "#0f0" },
        { series: 2, name: "Series", value: 5, color: "#abc" },
        { series: 0, name: "late", value: 3, color: "#f00" },
      ],
    });
  });

  it("a given title wins over the category label and the node name", () => {
    const node = { value: 1, payload: { name: "North", value: 1 } };
    expect(tooltipContent({ active: true, payload: [node], title: "Region" })?.title).toBe("Region");
    expect(
      tooltipContent({ active: true, payload: [bar("a", 1), bar("b", 2)], title: "T", label: "L" })?.title,
    ).toBe("T");
  });
});
