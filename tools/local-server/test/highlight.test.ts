import assert from "node:assert/strict";
import { test } from "node:test";
import { highlight, snippet } from "../src/search/highlight.ts";
import { ftsQuery } from "../src/search/service.ts";

test("highlight marks words that start with a query word, ignoring case and accents", () => {
  const cases: [string, string[], string | undefined][] = [
    ["Lone Star Hardware", ["lone", "sta"], "<mark>Lone</mark> <mark>Star</mark> Hardware"],
    ["Café Olé <b>", ["cafe"], "<mark>Café</mark> Olé <b>"],
    ["SO-10234", ["10234"], "SO-<mark>10234</mark>"],
    ["Gulf Coast", ["coastal"], undefined],
  ];
  for (const [text, words, expected] of cases) assert.equal(highlight(text, words), expected, text);
});

test("snippet cuts a passage around the first match", () => {
  const text =
    "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen";
  assert.equal(snippet(text, ["nine"], 6), "…six seven eight <mark>nine</mark> ten eleven…");
  assert.equal(snippet(text, ["one"], 3), "<mark>one</mark> two three…");
  assert.equal(snippet(text, ["sixteen"], 3), "…fourteen fifteen <mark>sixteen</mark>");
  assert.equal(snippet(text, ["zero"]), undefined);
});

test("the search expression quotes every word, so typed syntax stays text", () => {
  assert.equal(ftsQuery(["lone", "star"]), '"lone"* "star"*');
  assert.equal(ftsQuery([]), undefined);
});
