import { describe, expect, it } from "vitest";
import { inlineUrls, pageSvg } from "./pictureResources";

describe("a page picture's resources", () => {
  it("inlines every address a rule fetches, resolved against its sheet, and leaves data alone", async () => {
    const fetched: string[] = [];
    const dataUrlOf = async (url: string) => {
      fetched.push(url);
      return `data:font/woff2;base64,${btoa(url)}`;
    };
    const rule =
      '@font-face { font-family: "Mono"; src: url(./mono-400.woff2) format("woff2"), url("data:font/woff2;base64,AA") format("woff2"), url(\'/fonts/x.woff\'); }';
    const inlined = await inlineUrls(rule, "app://main/assets/index.css", dataUrlOf);
    expect(fetched).toEqual(["app://main/assets/mono-400.woff2", "app://main/fonts/x.woff"]);
    expect(inlined).toBe(
      `@font-face { font-family: "Mono"; src: url("data:font/woff2;base64,${btoa(fetched[0] ?? "")}") format("woff2"), url("data:font/woff2;base64,AA") format("woff2"), url("data:font/woff2;base64,${btoa(fetched[1] ?? "")}"); }`,
    );
  });

  it("wraps the page in an SVG picture that parses as XML, with the styles as text and the theme on its root", () => {
    const styles = '.a > .b::after { content: "<&>"; }';
    const svg = pageSvg(
      '<div xmlns="http://www.w3.org/1999/xhtml" class="report-page">x</div>',
      styles,
      { "data-theme": 'dark"', lang: "en", xmlns: "ignored" },
      816,
      1056,
    );
    const parsed = new DOMParser().parseFromString(svg, "image/svg+xml");
    expect(parsed.querySelector("parsererror")).toBeNull();
    const root = parsed.documentElement;
    expect([root.getAttribute("width"), root.getAttribute("height")]).toEqual(["816", "1056"]);
    expect(root.getAttribute("data-theme")).toBe('dark"');
    expect(root.getAttribute("lang")).toBe("en");
    expect(parsed.getElementsByTagName("style")[0]?.textContent).toBe(styles);
    const wrapper = parsed.getElementsByTagName("foreignObject")[0]?.firstElementChild;
    expect(wrapper?.getAttribute("class")).toBe("rp-export-sandbox");
    expect(wrapper?.lastElementChild?.getAttribute("class")).toBe("report-page");
  });
});
