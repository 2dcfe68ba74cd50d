import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { SuperSearch } from "./SuperSearch";
import type { SearchHit } from "./searchHits";

const hits: SearchHit[] = [
  {
    id: "o1",
    document_entity: "order",
    document_number: "SO-10001",
    document_title: "Lone Star <b>Hardware</b>",
    document_description: "3 lines",
    document_blob_snippet: "…shipped to <mark>Lone</mark> Star…",
    document_tags: ["rush", "net30"],
    highlights: [
      { field: "document_title", snippet: "<mark>Lone</mark> Star <b>Hardware</b>" },
      { field: "document_number", snippet: "SO-<em>10001</em>" },
    ],
  },
  { id: "x2", document_entity: "gadget", document_title: "Plain" },
];

function renderSearch(search = vi.fn(async (_text: string) => hits)) {
  const onChooseHit = vi.fn();
  render(
    <div>
      <SuperSearch search={search} onChooseHit={onChooseHit} entityMap={{ order: "Orders" }} />
      <button type="button">elsewhere</button>
    </div>,
  );
  return {
    search,
    onChooseHit,
    box: screen.getByRole("searchbox", { name: "Search records" }) as HTMLInputElement,
  };
}

describe("super search", () => {
  it("searches the typed text once typing pauses and shows each hit with its highlights", async () => {
    const { search, box } = renderSearch();
    await userEvent.type(box, "lone st");
    const list = await screen.findByRole("listbox", { name: "Search results" });
    expect(search.mock.calls).toEqual([["lone st"]]);
    const [first, second] = [...list.children] as HTMLElement[];
    expect(first?.querySelector(".os-super__entity")?.textContent).toBe("Orders");
    expect(first?.querySelector(".os-super__number")?.textContent).toBe("SO-10001");
    expect([...(first?.querySelectorAll("mark") ?? [])].map((mark) => mark.textContent)).toEqual([
      "10001",
      "Lone",
      "Lone",
    ]);
    // Markup other than the highlight elements is text, never elements.
    expect(first?.querySelector(".os-super__title")?.textContent).toBe("Lone Star <b>Hardware</b>");
    expect(first?.querySelector("b")).toBeNull();
    expect(first?.querySelector(".os-hit__description")?.textContent).toBe("3 lines");
    expect(first?.querySelector(".os-hit__sub")).toBeNull();
    expect(first?.querySelector(".os-hit__meta")?.textContent).toBe("rushnet30");
    // An entity without a display name shows its key; a hit without a number or blob shows neither.
    expect(second?.querySelector(".os-super__entity")?.textContent).toBe("gadget");
    expect(second?.querySelector(".os-super__number, .os-super__blob")).toBeNull();
  });

  it("text of only spaces sends nothing and shows no results found", async () => {
    const { search, box } = renderSearch();
    await userEvent.type(box, "   ");
    await screen.findByText("No Results Found");
    expect(search).not.toHaveBeenCalled();
  });

  it("a failed search shows no results", async () => {
    const { box } = renderSearch(vi.fn(async () => Promise.reject(new Error("down"))));
    await userEvent.type(box, "x");
    await screen.findByText("No Results Found");
  });

  it("choosing a result hands it on, clears the search and leaves the box", async () => {
    const { onChooseHit, box } = renderSearch();
    await userEvent.type(box, "lone");
    const [first] = await screen.findAllByRole("option");
    await userEvent.click(first as HTMLElement);
    expect(onChooseHit).toHaveBeenCalledWith(hits[0]);
    expect(box.value).toBe("");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(document.activeElement).not.toBe(box);
    // Focusing again shows the last results: none now.
    await userEvent.click(box);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("a press outside closes the results and keeps them for the next focus", async () => {
    const { box } = renderSearch();
    await userEvent.type(box, "lone");
    await screen.findByRole("listbox");
    await userEvent.click(screen.getByRole("button", { name: "elsewhere" }));
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(box.value).toBe("lone");
    await userEvent.click(box);
    expect(screen.getByRole("listbox")).toBeTruthy();
  });

  it("Escape clears a typed search; a second Escape leaves the box", async () => {
    const { box } = renderSearch();
    await userEvent.type(box, "lone");
    await screen.findByRole("listbox");
    await userEvent.keyboard("{Escape}");
    expect(box.value).toBe("");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(document.activeElement).toBe(box);
    await userEvent.keyboard("{Escape}");
    expect(document.activeElement).not.toBe(box);
  });

  it.each([
    ["cleared with Escape", async () => userEvent.keyboard("{Escape}")],
    ["emptied by deleting its text", async () => userEvent.clear(screen.getByRole("searchbox"))],
  ])("an answer still out when the box is %s is not shown on the next focus", async (_, clear) => {
    const answers: ((value: SearchHit[]) => void)[] = [];
    const search = vi.fn((_text: string) => new Promise<SearchHit[]>((resolve) => answers.push(resolve)));
    const { box } = renderSearch(search);
    await userEvent.type(box, "lone");
    await waitFor(() => expect(answers).toHaveLength(1));
    await clear();
    await new Promise((resolve) => setTimeout(resolve, 250));
    answers[0]?.(hits);
    await new Promise((resolve) => setTimeout(resolve, 0));
    await userEvent.click(screen.getByRole("button", { name: "elsewhere" }));
    await userEvent.click(box);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("the last answer to arrive is shown", async () => {
    const answers: ((value: SearchHit[]) => void)[] = [];
    const search = vi.fn((_text: string) => new Promise<SearchHit[]>((resolve) => answers.push(resolve)));
    const { box } = renderSearch(search);
    await userEvent.type(box, "a");
    await waitFor(() => expect(answers).toHaveLength(1));
    await userEvent.type(box, "b");
    await waitFor(() => expect(answers).toHaveLength(2));
    answers[1]?.([hits[1] as SearchHit]);
    await screen.findByText("Plain");
    answers[0]?.([hits[0] as SearchHit]);
    await waitFor(() => expect(screen.queryByText("Plain")).toBeNull());
  });
});
