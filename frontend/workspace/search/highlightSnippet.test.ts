import { describe, expect, it } from "vitest";
import { parseSnippet } from "./highlightSnippet";

const plain = (text: string) => ({ text, highlighted: false });
const marked = (text: string) => ({ text, highlighted: true });

describe("search snippets", () => {
  it.each([
    ["Lone Star Hardware", [plain("Lone Star Hardware")]],
    ["<mark>Lone</mark> Star", [marked("Lone"), plain(" Star")]],
    ["a <em>b</em> <MARK>c</MARK>", [plain("a "), marked("b"), plain(" "), marked("c")]],
    ["<mark>Lone</mark><mark>Star</mark>", [marked("LoneStar")]],
    ["<mark>a <em>b</em> c</mark> d", [marked("a b c"), plain(" d")]],
    // Other markup is text, inside and outside a highlight.
    ["<b>Bold</b> <mark>Tool</mark>", [plain("<b>Bold</b> "), marked("Tool")]],
    ["<mark><i>x</i></mark>", [marked("<i>x</i>")]],
    [
      '<img src=x onerror="alert(1)"><mark>Pipe</mark>',
      [plain('<img src=x onerror="alert(1)">'), marked("Pipe")],
    ],
    ["<mark class=x>a</mark>", [plain("<mark class=x>a</mark>")]],
    ["AT&amp;T", [plain("AT&amp;T")]],
    // A stray closing tag is text; an open highlight runs to the end.
    ["a</mark> b", [plain("a</mark> b")]],
    ["<em>open", [marked("open")]],
    ["", []],
  ])("%s", (snippet, expected) => {
    expect(parseSnippet(snippet)).toEqual(expected);
  });
});
