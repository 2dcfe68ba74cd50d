import { expect, test } from "../support/gallery";

// The chart components as the chart gallery shows them in Chromium: each compared
// with a reference picture (looked at once when it was made), pixel-tolerantly.

test.beforeEach(async ({ page, galleryUrl }) => {
  await page.setViewportSize({ width: 1300, height: 1700 });
  await page.goto(`${galleryUrl}/charts.html`);
  await page.evaluate(() => document.fonts.ready);
});

const card = (id: string) => `[data-chart="${id}"]`;
const tolerance = { maxDiffPixelRatio: 0.01 };

for (const id of [
  "line",
  "radar",
  "bar",
  "stack",
  "tree",
  "minibars",
  "line-close",
  "line-empty",
  "tooltips",
]) {
  test(`${id} looks as its reference`, async ({ page }) => {
    await expect(page.locator(card(id))).toHaveScreenshot(`${id}.png`, tolerance);
  });
}

test("charts are complete at once: nothing animates", async ({ page }) => {
  const shapes = () =>
    page.evaluate(() =>
      [...document.querySelectorAll(".ch-line__curve, .ch-bars, .ch-radar__shape")].map((path) =>
        path.getAttribute("d"),
      ),
    );
  const first = await shapes();
  // Two lines with data, the bars, three stacked series and the radar shape.
  expect(first.filter((d) => d !== null && d !== "").length).toBe(7);
  await page.waitForTimeout(1500);
  expect(await shapes()).toEqual(first);
});

test("the value axis shows the computed domain", async ({ page }) => {
  const ticks = (id: string) =>
    page
      .locator(`${card(id)} .ch-axis--value .ch-tick`)
      .evaluateAll((texts) => texts.map((t) => t.textContent));
  const close = await ticks("line-close");
  expect([close[0], close.at(-1)]).toEqual(["85", "100"]);
  const empty = await ticks("line-empty");
  expect([empty[0], empty.at(-1)]).toEqual(["0", "100"]);
});

test("a stack of three series rounds only the top of the third", async ({ page }) => {
  // Each series is one outline of all its bars; a rounded bar draws two arcs.
  const arcs = await page
    .locator(`${card("stack")} .ch-bars`)
    .evaluateAll((series) => series.map((path) => path.getAttribute("d")?.match(/A/g)?.length ?? 0));
  expect(arcs).toEqual([0, 0, 12]);
});

test("the stacked chart's tooltip lists every series, largest first", async ({ page }) => {
  const chart = page.locator(`${card("stack")} .ch-svg`);
  const box = await chart.boundingBox();
  if (!box) throw new Error("the stacked chart has no box");
  // Over the third category (Mar): 6 categories across the plot right of the 52-pixel axis.
  const plotLeft = box.x + 52;
  const plotWidth = box.width - 52 - 14;
  await page.mouse.move(plotLeft + plotWidth * (2.5 / 6), box.y + box.height / 2);
  const tooltip = page.locator(`${card("stack")} .ch-tip`);
  await expect(tooltip.locator(".ch-tip__title")).toHaveText("Mar");
  await expect(tooltip.locator(".ch-tip__row")).toHaveText(["done29", "Open14", "Late3"]);
  await expect(tooltip.locator(".ch-tip__dot")).toHaveCount(3);
  await expect(page.locator(card("stack"))).toHaveScreenshot("stack-tooltip.png", tolerance);
});

test("the treemap names tiles, leaves out zero items and shows exposure in dollars", async ({ page }) => {
  const names = await page.locator(`${card("tree")} text`).allTextContents();
  expect(names).toEqual(expect.arrayContaining(["Harbour depot", "Item 3", "North yard", "Fleet", "Retail"]));
  expect(names).not.toContain("Cold store");
  expect(await page.locator(`${card("tree")} .ch-tile`).count()).toBe(6);

  const tile = page.locator(`${card("tree")} text`, { hasText: "North yard" });
  await tile.hover();
  const tooltip = page.locator(`${card("tree")} .ch-tip`);
  await expect(tooltip.locator(".ch-tip__title")).toHaveText("North yard");
  await expect(tooltip.locator(".ch-tip__line")).toHaveText("$121,500 Exposure");
});
