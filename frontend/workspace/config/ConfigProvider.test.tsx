import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { reloadPage } from "../../foundation/reloadPage";
import { ToolProvider } from "../../foundation/ToolProvider";
import { ToastProvider } from "../../foundation/toast/ToastProvider";
import { useTool } from "../../foundation/useTool";
import { ConfigProvider } from "./ConfigProvider";
import { useConfig } from "./useConfig";

vi.mock("../../foundation/reloadPage", () => ({ reloadPage: vi.fn() }));

// A server whose answers the test releases one by one, in any order.
interface Pending {
  path: string;
  body: Record<string, unknown>;
  answer: (status: number, body: unknown) => void;
}
let pending: Pending[] = [];
const fetchMock = vi.fn((url: string, init: RequestInit) => {
  const path = url.replace("http://127.0.0.1:7300/", "");
  return new Promise<Response>((resolve) => {
    pending.push({
      path,
      body: JSON.parse(String(init.body)),
      answer: (status, body) => resolve(new Response(JSON.stringify(body), { status })),
    });
  });
});

function take(path: string): Pending {
  const index = pending.findIndex((request) => request.path === path);
  if (index < 0) throw new Error(`no ${path} request is waiting; waiting: ${pending.map((p) => p.path)}`);
  return pending.splice(index, 1)[0] as Pending;
}

async function answer(path: string, body: unknown, status = 200) {
  await waitFor(() => expect(pending.some((request) => request.path === path)).toBe(true));
  const request = take(path);
  await act(async () => request.answer(status, body));
  return request;
}

const page = (entity: string, hits: number, extra: Record<string, unknown> = {}) => ({
  lookupDoc: { _id: `lookup-${entity}`, lookup_entity: entity, lookup_page: 0, ...extra },
  filterDoc: {},
  tableColumns: [{ table_column_key: "document_number" }],
  quorvelViewTypes: [
    { quorvel_view_style: "card_view" },
    { quorvel_view_style: "table_view" },
    { quorvel_view_style: "map_view" },
  ],
  results: {
    hits: Array.from({ length: hits }, (_, index) => ({
      _id: `${entity}-${index}`,
      document_flagged: index === 0,
    })),
    hits_pages: 3,
    hits_count: hits,
  },
});

function wrapper({ children }: { children: ReactNode }) {
  return (
    <ToolProvider>
      <ToastProvider>
        <ConfigProvider request_os="quorvel">{children}</ConfigProvider>
      </ToastProvider>
    </ToolProvider>
  );
}

function renderConfig() {
  return renderHook(() => ({ config: useConfig(), tool: useTool() }), { wrapper });
}

async function started(userConfig: Record<string, unknown> = { lookupDoc: { lookup_entity: "order" } }) {
  const view = renderConfig();
  act(() => void view.result.current.config.initConfig());
  await answer("api/userConfig", userConfig);
  return view;
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("systemEnv", "local");
  localStorage.setItem("localClientApi", "http://127.0.0.1:7300/");
  localStorage.setItem("localAccessToken", "token");
  pending = [];
  vi.stubGlobal("fetch", fetchMock);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  fetchMock.mockClear();
  vi.unstubAllGlobals();
  vi.mocked(reloadPage).mockClear();
  vi.restoreAllMocks();
});

describe("lookup loads", () => {
  it.each([
    ["the older answer arrives last", ["api/getLookup#1", "api/getLookup#2"].reverse()],
    ["the answers arrive in order", ["api/getLookup#1", "api/getLookup#2"]],
  ])("only the last lookup started is applied and ends the loading when %s", async (_case, order) => {
    const { result } = await started();
    await waitFor(() => expect(pending.map((p) => p.path)).toEqual(["api/getLookup"]));
    act(() => void result.current.config.setLookup({ lookup_entity: "company" }));
    await waitFor(() => expect(pending).toHaveLength(2));
    const [first, second] = pending.splice(0, 2) as [Pending, Pending];
    expect([first.body.lookup, second.body.lookup]).toEqual([
      { lookup_entity: "order" },
      { lookup_entity: "company" },
    ]);
    const answers: Record<string, () => void> = {
      "api/getLookup#1": () => first.answer(200, page("order", 5)),
      "api/getLookup#2": () => second.answer(200, page("company", 2)),
    };
    for (const next of order) {
      await act(async () => answers[next]?.());
      const secondDone = order.indexOf("api/getLookup#2") <= order.indexOf(next);
      expect(result.current.config.loadingMain).toBe(!secondDone);
    }
    expect(result.current.config.lookupDoc.lookup_entity).toBe("company");
    expect(result.current.config.hitDocs.map((hit) => hit._id)).toEqual(["company-0", "company-1"]);
    expect(result.current.config.flaggedDocs).toEqual({ "company-0": true });
  });

  it("a failed older load logs nothing and keeps the newer state; a failed current one logs", async () => {
    const { result } = await started();
    act(() => void result.current.config.setLookup({ lookup_entity: "company" }));
    await waitFor(() => expect(pending).toHaveLength(2));
    const [first, second] = pending.splice(0, 2) as [Pending, Pending];
    await act(async () => second.answer(200, page("company", 1)));
    await act(async () => first.answer(500, { error: "x" }));
    expect(console.error).not.toHaveBeenCalledWith("Failed to load lookup:", expect.anything());
    expect(result.current.config.lookupDoc.lookup_entity).toBe("company");
    act(() => void result.current.config.setLookup({ lookup_entity: "item" }));
    await answer("api/getLookup", { error: "gone" }, 404);
    expect(console.error).toHaveBeenCalledWith(
      "Failed to load lookup:",
      expect.objectContaining({ status: 404 }),
    );
    expect(result.current.config.loadingMain).toBe(false);
  });

  it("reads card_view as table_view and drops card_view from the offered styles", async () => {
    const { result } = await started();
    await answer("api/getLookup", page("order", 1, { lookup_view_style: "card_view" }));
    expect(result.current.config.currentViewStyle).toBe("table_view");
    expect(result.current.config.quorvelViewTypes.map((type) => type.quorvel_view_style)).toEqual([
      "table_view",
      "map_view",
    ]);
  });
});

describe("start-up", () => {
  const menuDoc = {
    menu_default_section: "Warehouse",
    menu_configs: [
      { menu_section: "Sales", menu_section_default_entity: "order", menu_section_entities: [] },
      { menu_section: "Warehouse", menu_section_default_entity: "item", menu_section_entities: [] },
    ],
  };

  it.each([
    [
      "a lookup with an entity opens as it is",
      { lookupDoc: { _id: "l1", lookup_entity: "company" }, menuDoc },
      { _id: "l1", lookup_entity: "company" },
    ],
    [
      "without an entity the default section's default entity opens",
      { lookupDoc: {}, menuDoc },
      { lookup_section: "Warehouse", lookup_entity: "item" },
    ],
    [
      "without a default entity the answer's lookup is asked for unchanged",
      { lookupDoc: { x: 1 }, menuDoc: { ...menuDoc, menu_default_section: "None" } },
      { x: 1 },
    ],
  ])("%s", async (_case, userConfig, lookup) => {
    await started(userConfig);
    expect((await answer("api/getLookup", page("item", 1))).body).toEqual({ lookup });
  });

  it("a failed configuration logs, leaves the menu empty and ends the loading", async () => {
    const { result } = renderConfig();
    act(() => void result.current.config.initConfig());
    await answer("api/userConfig", { error: "down" }, 500);
    expect(console.error).toHaveBeenCalledWith("Failed to load user config:", expect.anything());
    expect(result.current.config.menuState.sections).toEqual([]);
    expect(result.current.config.loadingMain).toBe(false);
  });
});

describe("paging", () => {
  async function onPage(lookupPage: number, hitPages: number) {
    const view = await started();
    await answer("api/getLookup", {
      ...page("order", 2, { lookup_page: lookupPage }),
      results: { hits: [{ _id: "x" }], hits_pages: hitPages, hits_count: 2 },
    });
    return view;
  }

  it.each([
    ["back on the first page", 0, 3, -1],
    ["forward on the last page", 2, 3, 1],
    ["with no pages", 0, 0, 1],
  ])("sends nothing %s", async (_case, lookupPage, hitPages, step) => {
    const { result } = await onPage(lookupPage, hitPages);
    await act(() => result.current.config.paging(step));
    expect(pending).toEqual([]);
  });

  it("pages through api/pageLookup and loads the answered lookup", async () => {
    const { result } = await onPage(1, 3);
    act(() => void result.current.config.paging(1));
    expect(
      (await answer("api/pageLookup", { lookupDoc: { _id: "lookup-order", lookup_page: 2 } })).body,
    ).toMatchObject({
      lookup: { _id: "lookup-order", lookup_entity: "order", lookup_page: 2 },
    });
    expect(result.current.config.loadingMain).toBe(true);
    expect((await answer("api/getLookup", page("order", 1, { lookup_page: 2 }))).body).toEqual({
      lookup: { _id: "lookup-order", lookup_page: 2 },
    });
    expect(result.current.config.currentPageInput).toBe("3");
  });

  it.each(["abc", "0", "4", ""])(
    "a page box holding %o snaps back to the current page without a request",
    async (text) => {
      const { result } = await onPage(1, 3);
      act(() => result.current.config.setCurrentPageInput(text));
      await act(() => result.current.config.navigateToPage());
      expect(result.current.config.currentPageInput).toBe("2");
      expect(pending).toEqual([]);
    },
  );

  it("the current page number sends nothing; another page jumps there", async () => {
    const { result } = await onPage(1, 3);
    act(() => result.current.config.setCurrentPageInput("2"));
    await act(() => result.current.config.navigateToPage());
    expect(pending).toEqual([]);
    act(() => result.current.config.setCurrentPageInput("1"));
    act(() => void result.current.config.navigateToPage());
    expect(
      (await answer("api/pageLookup", { lookupDoc: { _id: "lookup-order", lookup_page: 0 } })).body,
    ).toMatchObject({
      lookup: { lookup_page: 0 },
    });
  });
});

describe("filters and live rows", () => {
  it("a filter answered with no_changes reloads nothing; clearing always reloads", async () => {
    const { result } = await started();
    await answer("api/getLookup", page("order", 2));
    act(() => void result.current.config.applyFilter({ order_status: "open" }));
    const filter = await answer("api/updateLookup", { lookupDoc: { _id: "lookup-order" }, no_changes: true });
    expect(filter.body).toMatchObject({ filter: { order_status: "open" }, clear: false });
    expect(pending).toEqual([]);
    act(() => void result.current.config.clearFilter());
    expect((await answer("api/updateLookup", { lookupDoc: { _id: "lookup-order" } })).body).toMatchObject({
      filter: {},
      clear: true,
    });
    await answer("api/getLookup", page("order", 1));
  });

  it("a live row merges into the current page; a new record on page one reloads it silently", async () => {
    const { result } = await started();
    await answer("api/getLookup", page("order", 2));
    act(() =>
      result.current.config.socketUpdateTableRow("order", { _id: "order-1", document_title: "New" }, false),
    );
    expect(result.current.config.hitDocs[1]).toEqual({
      _id: "order-1",
      document_flagged: false,
      document_title: "New",
    });
    act(() =>
      result.current.config.socketUpdateTableRow("company", { _id: "order-0", document_title: "X" }, true),
    );
    act(() => result.current.config.socketUpdateTableRow("order", { _id: "unknown" }, false));
    expect(result.current.config.hitDocs).toHaveLength(2);
    expect(pending).toEqual([]);

    act(() => result.current.config.socketUpdateTableRow("order", { _id: "brand-new" }, true));
    await waitFor(() => expect(pending.map((p) => p.path)).toEqual(["api/getLookup"]));
    expect(result.current.config.loadingMain).toBe(false);
    expect(result.current.config.hitDocs).toHaveLength(2);
    await answer("api/getLookup", page("order", 3));
    expect(result.current.config.hitDocs).toHaveLength(3);
  });
});

describe("the silent reload after a reconnection", () => {
  it("leaves a list the user asked for meanwhile to that request", async () => {
    const { result } = await started();
    await answer("api/getLookup", page("order", 2));
    // The user picks another list; its answer is still out when the connection comes back.
    act(() => void result.current.config.setLookup({ lookup_entity: "company" }));
    await waitFor(() => expect(pending.map((p) => p.path)).toEqual(["api/getLookup"]));
    await act(async () => result.current.config.refreshLookup());
    expect(pending).toHaveLength(1);
    await answer("api/getLookup", page("company", 1));
    expect(result.current.config.lookupDoc.lookup_entity).toBe("company");
    expect(result.current.config.loadingMain).toBe(false);

    // With nothing in flight it reloads the list shown, without a loading state.
    act(() => void result.current.config.refreshLookup());
    expect(result.current.config.loadingMain).toBe(false);
    const reload = await answer("api/getLookup", page("company", 2));
    expect(reload.body.lookup).toMatchObject({ lookup_entity: "company" });
    expect(result.current.config.hitDocs).toHaveLength(2);
  });

  it("a row pushed while the reload is out stays changed when an answer read before it lands", async () => {
    const { result } = await started();
    await answer("api/getLookup", page("order", 2));
    act(() => void result.current.config.refreshLookup());
    await waitFor(() => expect(pending.map((p) => p.path)).toEqual(["api/getLookup"]));
    act(() =>
      result.current.config.socketUpdateTableRow(
        "order",
        { _id: "order-1", document_title: "Pushed" },
        false,
      ),
    );
    await answer("api/getLookup", page("order", 2));
    expect(result.current.config.hitDocs[1]).toMatchObject({ _id: "order-1", document_title: "Pushed" });

    // The next load starts afresh: what was pushed before it is the server's answer's to tell.
    act(() => void result.current.config.refreshLookup());
    await answer("api/getLookup", page("order", 2));
    expect(result.current.config.hitDocs[1]).not.toHaveProperty("document_title");
  });
});

describe("sign-out", () => {
  it("tells the server, then signs out locally even when that fails", async () => {
    const { result } = renderConfig();
    act(() => result.current.tool.logout());
    await answer("api/logout", { error: "down" }, 500);
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
    expect(localStorage.getItem("localAccessToken")).toBeNull();
  });
});
