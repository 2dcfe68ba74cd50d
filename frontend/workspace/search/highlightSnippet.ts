// Search snippets arrive as text with the matched words wrapped in `mark` or `em`. Only
// those two elements are read as highlights; any other markup, and everything else, is
// shown as the text it is. Nothing the server sends is ever parsed as HTML.

export interface SnippetPart {
  text: string;
  highlighted: boolean;
}

const highlightTag = /<(\/?)(mark|em)>/gi;

/** The snippet as runs of plain and highlighted text, neighbours of the same kind joined. */
export function parseSnippet(snippet: string): SnippetPart[] {
  const parts: SnippetPart[] = [];
  const push = (text: string, highlighted: boolean) => {
    if (text === "") return;
    const last = parts[parts.length - 1];
    if (last && last.highlighted === highlighted) last.text += text;
    else parts.push({ text, highlighted });
  };
  let depth = 0;
  let position = 0;
  for (const match of snippet.matchAll(highlightTag)) {
    push(snippet.slice(position, match.index), depth > 0);
    const closing = match[1] === "/";
    // A closing tag with nothing open is stray markup: shown as text.
    if (closing && depth === 0) push(match[0], false);
    else depth += closing ? -1 : 1;
    position = match.index + match[0].length;
  }
  push(snippet.slice(position), depth > 0);
  return parts;
}
