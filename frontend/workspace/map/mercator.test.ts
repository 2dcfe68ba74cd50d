import { describe, expect, it } from "vitest";
import { fromScreen, project, toScreen, unproject, viewBounds } from "./mercator";

describe("Web Mercator", () => {
  it.each([
    ["the centre of the world at zoom 0", [0, 0], 0, [256, 256]],
    ["the north-west corner", [-180, 85.051129], 0, [0, 0]],
    ["the south-east corner", [180, -85.051129], 0, [512, 512]],
    ["beyond the last latitude is held at the edge", [180, -89], 0, [512, 512]],
    ["each zoom doubles", [90, 0], 1, [768, 512]],
  ])("%s", (_name, point, zoom, pixel) => {
    const [x, y] = project(point as [number, number], zoom as number);
    expect(x).toBeCloseTo((pixel as number[])[0] ?? 0, 3);
    expect(y).toBeCloseTo((pixel as number[])[1] ?? 0, 3);
  });

  it("unprojects what it projects", () => {
    for (const point of [
      [-86.8689, 35.9251],
      [151.2, -33.86],
      [0, 0],
    ] as [number, number][]) {
      const [longitude, latitude] = unproject(project(point, 10), 10);
      expect(longitude).toBeCloseTo(point[0], 9);
      expect(latitude).toBeCloseTo(point[1], 9);
    }
  });

  it("places the centre in the middle of the view and a point back where it came from", () => {
    const center: [number, number] = [-86.8689, 35.9251];
    expect(toScreen(center, center, 10, 600, 400)).toEqual([300, 200]);
    const [longitude, latitude] = fromScreen(
      toScreen([-86.5, 36.1], center, 10, 600, 400),
      center,
      10,
      600,
      400,
    );
    expect(longitude).toBeCloseTo(-86.5, 9);
    expect(latitude).toBeCloseTo(36.1, 9);
  });

  it("gives the corners of a view: west of east, south of north, a centre between", () => {
    const { sw, ne } = viewBounds([-86.8689, 35.9251], 10, 512, 512);
    // At zoom 10 a 512-pixel view spans 360 / 1024 degrees of longitude.
    expect(ne[0] - sw[0]).toBeCloseTo(360 / 1024, 9);
    expect((sw[0] + ne[0]) / 2).toBeCloseTo(-86.8689, 9);
    expect(sw[1]).toBeLessThan(35.9251);
    expect(ne[1]).toBeGreaterThan(35.9251);
  });
});
