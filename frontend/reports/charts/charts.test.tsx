import { render, screen } from "@testing-library/react";
import type { ComponentType } from "react";
import { describe, expect, it, vi } from "vitest";
import { ChartTooltip } from "./ChartTooltip";
import { MiniBars } from "./MiniBars";
import { reportCharts } from "./reportCharts";

describe("report chart components", () => {
  it.each(Object.entries(reportCharts))(
    "%s draws an empty chart from data that is not a list",
    (_, Chart) => {
      const Component = Chart as ComponentType<Record<string, unknown>>;
      const { container } = render(<Component data="oops" bars={{}} keys="none" />);
      expect(container.firstElementChild).not.toBeNull();
    },
  );
});

describe("MiniBars", () => {
  it("draws empty tracks when every value is 0", () => {
    const { container } = render(<MiniBars bars={[0, 0, 0]} showTrack />);
    const fills = [...container.querySelectorAll<HTMLElement>(".ch-minibars__fill")];
    expect(fills.map((fill) => fill.style.height)).toEqual(["0%", "0%", "0%"]);
    expect(container.querySelectorAll(".ch-minibars__track--shown")).toHaveLength(3);
  });

  it("places bars gap pixels apart and labels the ends", () => {
    const { container } = render(<MiniBars bars={[1, 4]} gap={2} barWidth={5} xStart="Mon" xEnd="Sun" />);
    const row = container.querySelector<HTMLElement>(".ch-minibars__row");
    expect(row?.style.gap).toBe("2px");
    expect(container.querySelector<HTMLElement>(".ch-minibars__track")?.style.width).toBe("5px");
    expect(screen.getByText("Mon")).toBeTruthy();
    expect(screen.getByText("Sun")).toBeTruthy();
  });
});

describe("ChartTooltip", () => {
  it("lists series with dots, at least 180 wide, in the given format", () => {
    const { container } = render(
      <ChartTooltip
        active
        label="Mar"
        mode="multi"
        showDot
        formatValue={(value) => `${value} pcs`}
        payload={[
          { name: "Open", value: 2, color: "#3BB273" },
          { name: "Done", value: 1200 },
        ]}
      />,
    );
    const box = container.querySelector<HTMLElement>(".ch-tip");
    expect(box?.style.minWidth).toBe("180px");
    expect([...container.querySelectorAll(".ch-tip__row")].map((row) => row.textContent)).toEqual([
      "Done1200 pcs",
      "Open2 pcs",
    ]);
    const dots = [...container.querySelectorAll<HTMLElement>(".ch-tip__dot")].map(
      (dot) => dot.style.background,
    );
    expect(dots).toEqual(["rgb(31, 34, 34)", "rgb(59, 178, 115)"]);
  });

  it("keeps a row for each series when two share a name, as values change and reorder them", () => {
    const warnings = vi.spyOn(console, "error").mockImplementation(() => {});
    const tip = (first: number, second: number) => (
      <ChartTooltip
        active
        mode="multi"
        showDot
        payload={[
          { name: "Open", value: first, color: "#3BB273" },
          { name: "Open", value: second, color: "#4C8EF7" },
        ]}
      />
    );
    const rows = () =>
      [...document.querySelectorAll<HTMLElement>(".ch-tip__row")].map(
        (row) =>
          `${row.textContent} ${row.querySelector<HTMLElement>(".ch-tip__dot")?.style.background ?? ""}`,
      );
    const { rerender } = render(tip(2, 5));
    expect(rows()).toEqual(["Open5 rgb(76, 142, 247)", "Open2 rgb(59, 178, 115)"]);
    rerender(tip(7, 1));
    expect(rows()).toEqual(["Open7 rgb(59, 178, 115)", "Open1 rgb(76, 142, 247)"]);
    expect(warnings).not.toHaveBeenCalled();
    warnings.mockRestore();
  });

  it("shows one locale-formatted value with its label, compact on request", () => {
    const { container } = render(
      <ChartTooltip
        active
        label="Week 3"
        density="compact"
        valueLabel="Records"
        payload={[{ value: 12345 }]}
      />,
    );
    expect(container.querySelector(".ch-tip--compact")).not.toBeNull();
    expect(container.querySelector(".ch-tip__title")?.textContent).toBe("Week 3");
    expect(container.querySelector(".ch-tip__line")?.textContent).toBe(`${(12345).toLocaleString()} Records`);
  });
});
