import { afterEach, describe, expect, it } from "vitest";
import { ADMIN_ROUTE_KEY, readAdminRoute, routePage, routeTitle } from "./adminRoute";
import { storedSideWidth } from "./ui/columnWidth";

afterEach(() => localStorage.clear());

describe("the admin route", () => {
  it.each([
    [null, "system", "System", "system"],
    ["modeling", "modeling", "Modeling", "modeling"],
    ["reports", "reports", "reports", "system"],
  ])("stored %s opens %s titled %s on the %s page", (stored, route, title, page) => {
    if (stored) localStorage.setItem(ADMIN_ROUTE_KEY, stored);
    expect(readAdminRoute()).toBe(route);
    expect(routeTitle(route)).toBe(title);
    expect(routePage(route)).toBe(page);
  });
});

describe("the right column width", () => {
  it.each([
    [null, 460],
    ["200", 200],
    ["900", 900],
    ["950", 460],
    ["199", 460],
    ["wide", 460],
  ])("stored %s gives %i", (stored, width) => {
    if (stored) localStorage.setItem("os_dock_sys_right_width", stored);
    expect(storedSideWidth("os_dock_sys_right_width")).toBe(width);
  });
});
