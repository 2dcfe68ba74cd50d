import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Rec } from "../../foundation/jsonRecord";
import { renderInWorkspace, type TestPostFetch } from "../../testing/renderInWorkspace";
import { FieldWidget } from "./FieldWidget";
import type { FieldSection } from "./fieldTypes";
import { MultiRecordPicker } from "./MultiRecordPicker";

const hits = [
  {
    _id: "c1",
    id: "c1",
    document_entity: "company",
    document_model: "company",
    document_number: "C-1",
    document_title: "Lone Star Hardware",
    document_sub_title: "Austin",
    highlights: [{ field: "document_title", snippet: "<mark>Lone</mark> Star <b>Hardware</b>" }],
  },
  { _id: "c2", id: "c2", document_entity: "company", document_number: "C-2", document_title: "Gulf Supply" },
];

const server =
  (answers: Record<string, (body: Rec) => unknown> = {}): TestPostFetch =>
  async (path, body) => {
    const answer = answers[path];
    if (answer) return answer(body);
    if (path === "api/searchMaster") return { hits };
    throw new Error(`unexpected ${path}`);
  };

function renderPicker(section: Rec, value: unknown, { record = {}, postFetch = server() } = {}) {
  const full: FieldSection = {
    section_type: "autocomplete_fragment",
    section_key: "customer",
    section_label: "Customer",
    section_entity: "company",
    ...section,
  };
  const onChange = vi.fn();
  const view = renderInWorkspace(
    <FieldWidget section={full} value={value} onChange={onChange} record={record} readOnly={false} />,
    { postFetch },
  );
  return { ...view, onChange };
}

const searches = (mock: ReturnType<typeof vi.fn>) =>
  mock.mock.calls.filter(([path]) => path === "api/searchMaster").map(([, body]) => body);

describe("record picker", () => {
  it("typing clears the stored record at once and searches once typing pauses, narrowed by entity and tags", async () => {
    const { onChange, server: post } = renderPicker(
      { section_search_tags: ["wholesale"], section_results_depth: 2 },
      { _id: "c9", document_title: "Old Pick" },
    );
    const box = screen.getByRole("textbox", { name: "Customer" }) as HTMLInputElement;
    expect(box.value).toBe("Old Pick");
    await userEvent.type(box, "{Control>}a{/Control}{Backspace} lone ");
    expect(onChange).toHaveBeenCalledWith("customer", null);
    await screen.findByRole("listbox", { name: "Customer results" });
    // Focus and every key restart the wait: one request, with the trimmed text.
    expect(searches(post)).toEqual([{ q: "lone", entity: "company", tags: ["wholesale"] }]);
  });

  it("lists hits by depth with the highlight rule, and a picked hit with a model is fetched whole", async () => {
    const doc = { _id: "c1", document_title: "Lone Star Hardware", company_city: "Austin" };
    const postFetch = server({ "api/selectedDocument": () => ({ doc }) });
    const { onChange, server: post } = renderPicker({ section_results_depth: 2 }, null, { postFetch });
    await userEvent.click(screen.getByRole("textbox", { name: "Customer" }));
    const list = await screen.findByRole("listbox", { name: "Customer results" });
    expect(searches(post)[0]).toEqual({ q: "*", entity: "company" });
    const first = list.firstElementChild as HTMLElement;
    expect(first.querySelector("mark")?.textContent).toBe("Lone");
    expect(first.querySelector("b")).toBeNull();
    expect(first.textContent).toBe("Lone Star <b>Hardware</b>Austin");
    await userEvent.click(first);
    await waitFor(() => expect(onChange).toHaveBeenCalledWith("customer", doc));
    expect(post).toHaveBeenCalledWith("api/selectedDocument", {
      document_id: "c1",
      document_model: "company",
    });
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("a failed fetch of the picked record stores the hit; a hit without a model is stored as it is", async () => {
    const postFetch = server({
      "api/selectedDocument": () => {
        throw new Error("gone");
      },
    });
    const { onChange } = renderPicker({}, null, { postFetch });
    await userEvent.click(screen.getByRole("textbox", { name: "Customer" }));
    await userEvent.click((await screen.findAllByRole("option"))[0] as HTMLElement);
    await waitFor(() => expect(onChange).toHaveBeenCalledWith("customer", hits[0]));
    await userEvent.click(screen.getByRole("textbox", { name: "Customer" }));
    await userEvent.click((await screen.findAllByRole("option"))[1] as HTMLElement);
    await waitFor(() => expect(onChange).toHaveBeenLastCalledWith("customer", hits[1]));
  });

  it("a picked hit drops the answers still out, which show nothing on the next focus", async () => {
    let answerLate: (value: unknown) => void = () => {};
    let asked = 0;
    const postFetch: TestPostFetch = async (path) => {
      if (path !== "api/searchMaster") return {};
      asked += 1;
      return asked === 1 ? { hits } : new Promise((resolve) => (answerLate = resolve));
    };
    renderPicker({}, null, { postFetch });
    const box = screen.getByRole("textbox", { name: "Customer" }) as HTMLInputElement;
    await userEvent.type(box, "lone");
    const [first] = await screen.findAllByRole("option");
    await userEvent.type(box, "s");
    await waitFor(() => expect(asked).toBe(2));
    await userEvent.click(first as HTMLElement);
    answerLate({ hits: [{ _id: "c7", document_title: "Stale Hit" }] });
    await userEvent.click(document.body);
    await userEvent.click(box);
    expect(screen.queryByText("Stale Hit")).toBeNull();
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("a failed search shows no hits", async () => {
    const postFetch = server({
      "api/searchMaster": () => {
        throw new Error("down");
      },
    });
    const { server: post } = renderPicker({}, null, { postFetch });
    await userEvent.click(screen.getByRole("textbox", { name: "Customer" }));
    await waitFor(() => expect(searches(post)).toHaveLength(1));
    expect(screen.queryByRole("option")).toBeNull();
  });

  it("waits, disabled, for its parent record and then searches under it", async () => {
    const section = {
      section_parent_id_key: "order_customer",
      section_disabled_placeholder: "Choose a customer first",
    };
    const { unmount } = renderPicker(section, null, { record: {} });
    const waiting = screen.getByRole("textbox", { name: "Customer" }) as HTMLInputElement;
    expect(waiting.disabled).toBe(true);
    expect(waiting.placeholder).toBe("Choose a customer first");
    unmount();
    const { server: post } = renderPicker(section, null, { record: { order_customer: { _id: "c1" } } });
    await userEvent.click(screen.getByRole("textbox", { name: "Customer" }));
    await waitFor(() => expect(searches(post)[0]).toEqual({ q: "*", entity: "company", parentId: "c1" }));
  });

  it("New creates one record however often it is pressed, and opens it", async () => {
    let release: (value: unknown) => void = () => {};
    const postFetch = server({ "api/crudFetchId": () => new Promise((resolve) => (release = resolve)) });
    const { server: post, openBox } = renderPicker({ section_new: true }, null, { postFetch });
    const button = screen.getByRole("button", { name: "New" });
    await userEvent.click(button);
    await userEvent.click(button);
    release({ document_id: "c77" });
    await waitFor(() => expect(openBox).toHaveBeenCalledWith("company", "c77"));
    expect(post.mock.calls.filter(([path]) => path === "api/crudFetchId")).toEqual([
      ["api/crudFetchId", { document: {}, entity: "company" }],
    ]);
  });

  it("a failed New is logged and opens nothing", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const postFetch = server({
      "api/crudFetchId": () => {
        throw new Error("refused");
      },
    });
    const { openBox } = renderPicker({ section_new: true }, null, { postFetch });
    await userEvent.click(screen.getByRole("button", { name: "New" }));
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("AutocompleteFragment new error:", expect.any(Error)),
    );
    expect(openBox).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it("shows the record by its display key, with Open and without New", async () => {
    const { openBox } = renderPicker(
      { section_display_key: "company_name", section_new: true },
      { _id: "c1", company_name: "LSH", document_title: "Lone Star Hardware" },
    );
    expect((screen.getByRole("textbox", { name: "Customer" }) as HTMLInputElement).value).toBe("LSH");
    expect(screen.queryByRole("button", { name: "New" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Open" }));
    expect(openBox).toHaveBeenCalledWith("company", "c1");
  });
});

describe("multi-record picker", () => {
  it("appends a picked record once, clears the text, and a pressed chip leaves", async () => {
    const onChange = vi.fn();
    const chosen = [{ _id: "c2", document_title: "Gulf Supply" }];
    const { server: post } = renderInWorkspace(
      <MultiRecordPicker
        name="Shared with"
        value={chosen}
        onChange={onChange}
        entity="company"
        parentId="p1"
      />,
      { postFetch: server() },
    );
    const box = screen.getByRole("textbox", { name: "Shared with" }) as HTMLInputElement;
    await userEvent.type(box, "lo");
    await userEvent.click((await screen.findAllByRole("option"))[0] as HTMLElement);
    expect(onChange).toHaveBeenLastCalledWith([...chosen, hits[0]]);
    expect(box.value).toBe("");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(searches(post).at(-1)).toEqual({ q: "lo", entity: "company", parentId: "p1" });

    onChange.mockClear();
    await userEvent.click(box);
    await userEvent.click((await screen.findAllByRole("option"))[1] as HTMLElement);
    expect(onChange).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole("button", { name: "Remove Gulf Supply" }));
    expect(onChange).toHaveBeenLastCalledWith([]);
  });
});
