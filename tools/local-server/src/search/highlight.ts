// Marks the words of a text that the search matched. FTS5 can do this itself,
// but only by re-running the whole match per call, which costs more than the
// search on common words; marking the few hits shown is cheap here.

const wordPattern = /[\p{L}\p{N}]+/gu;

/** Lower case without accents, as the search index compares words. */
function fold(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

export function queryWords(text: string, limit: number): string[] {
  return (text.match(wordPattern) ?? []).slice(0, limit);
}

interface Word {
  start: number;
  end: number;
  matched: boolean;
}

function words(text: string, prefixes: string[]): Word[] {
  const folded = prefixes.map(fold);
  return [...text.matchAll(wordPattern)].map((match) => ({
    start: match.index,
    end: match.index + match[0].length,
    matched: folded.some((prefix) => fold(match[0]).startsWith(prefix)),
  }));
}

function mark(text: string, list: Word[], from: number, to: number): string {
  let result = "";
  let position = from;
  for (const word of list) {
    if (!word.matched || word.start < from || word.end > to) continue;
    result += `${text.slice(position, word.start)}<mark>${text.slice(word.start, word.end)}</mark>`;
    position = word.end;
  }
  return result + text.slice(position, to);
}

/** The whole text with matched words in `mark`, or undefined when nothing matched. */
export function highlight(text: string, prefixes: string[]): string | undefined {
  const list = words(text, prefixes);
  return list.some((word) => word.matched) ? mark(text, list, 0, text.length) : undefined;
}

/** A passage of about `size` words around the first match, with "…" where it is cut. */
export function snippet(text: string, prefixes: string[], size = 12): string | undefined {
  const list = words(text, prefixes);
  const first = list.findIndex((word) => word.matched);
  if (first < 0) return undefined;
  // A few words of context before the match, and never a window that misses it.
  const lead = Math.min(3, size - 1);
  const begin = Math.max(0, Math.min(first - lead, list.length - size));
  const end = Math.min(list.length, begin + size) - 1;
  const from = begin === 0 ? 0 : list[begin].start;
  const to = end === list.length - 1 ? text.length : list[end].end;
  return `${from > 0 ? "…" : ""}${mark(text, list, from, to)}${to < text.length ? "…" : ""}`;
}
