import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPostFetch, createPostForm } from "./postFetch";
import { postJson, RequestError } from "./postJson";
import { reloadPage } from "./reloadPage";
import { readSession } from "./session";

vi.mock("./reloadPage", () => ({ reloadPage: vi.fn() }));

const fetchMock = vi.fn<typeof fetch>();

function answer(status: number, body: string, statusText = "") {
  fetchMock.mockResolvedValueOnce(new Response(body, { status, statusText }));
}

function sentHeaders(call = 0): Record<string, string> {
  return (fetchMock.mock.calls[call]?.[1]?.headers ?? {}) as Record<string, string>;
}

function store(entries: Record<string, string>) {
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
}

beforeEach(() => {
  localStorage.clear();
  vi.stubGlobal("fetch", fetchMock);
  store({
    systemEnv: "demo",
    demoClientApi: "http://127.0.0.1:7300/",
    mainAccessToken: "main-token",
    demoAccessToken: "demo-token",
    localAccessToken: "local-token",
  });
});

afterEach(() => {
  fetchMock.mockReset();
  vi.unstubAllGlobals();
  vi.mocked(reloadPage).mockClear();
});

describe("postJson", () => {
  it("posts JSON to the API base followed by the path with the bearer token", async () => {
    answer(200, '{"rows":[1]}');
    await expect(
      postJson("api/userConfig", { a: 1 }, readSession({ request_os: "quorvel" })),
    ).resolves.toEqual({
      rows: [1],
    });
    const [url, init] = fetchMock.mock.calls[0] ?? [];
    expect(url).toBe("http://127.0.0.1:7300/api/userConfig");
    expect(init?.method).toBe("POST");
    expect(init?.body).toBe('{"a":1}');
    expect(sentHeaders()).toEqual({
      "Content-Type": "application/json",
      Authorization: "Bearer demo-token",
      "X-Request-OS": "quorvel",
    });
  });

  it.each([
    ["https://api.example/", "api/x", "https://api.example/api/x"],
    ["https://api.example", "api/x", "https://api.example/api/x"],
    ["https://api.example/v2//", "/api/x", "https://api.example/v2/api/x"],
  ])("joins the base %s and the path %s with one slash", async (base, path, url) => {
    store({ demoClientApi: base });
    answer(200, "{}");
    await postJson(path, {}, readSession());
    expect(fetchMock.mock.calls[0]?.[0]).toBe(url);
  });

  it("uses the main environment when systemEnv is unset, and sends the word null without a token", async () => {
    localStorage.removeItem("systemEnv");
    localStorage.removeItem("mainAccessToken");
    store({ mainClientApi: "https://api.example/" });
    answer(200, "{}");
    await postJson("api/x", {}, readSession());
    expect(fetchMock.mock.calls[0]?.[0]).toBe("https://api.example/api/x");
    expect(sentHeaders()).toEqual({ "Content-Type": "application/json", Authorization: "Bearer null" });
  });

  it.each([
    [500, '{"error":"x"}', "Internal Server Error", "x"],
    [404, "<html>not here</html>", "Not Found", "Not Found"],
    [401, '{"error":""}', "Unauthorized", "Unauthorized"],
    [403, "", "Forbidden", "Forbidden"],
    // HTTP/2 and some proxies send no status text.
    [503, "", "", "HTTP 503"],
    [500, '{"error":{"message":"disk full"}}', "Internal Server Error", "disk full"],
    [502, '{"error":{"code":7}}', "Bad Gateway", "Bad Gateway"],
    [400, '{"error":["a","b"]}', "", "HTTP 400"],
  ])(
    "turns a %i answer into an error with the status and the right text",
    async (status, body, statusText, text) => {
      answer(status, body, statusText);
      const failure = await postJson("api/x", {}, readSession()).catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(RequestError);
      expect(failure).toMatchObject({ message: text, status });
    },
  );
});

describe("postFetch", () => {
  function makePostFetch(requestOs?: string) {
    const showToast = vi.fn();
    return { showToast, postFetch: createPostFetch({ requestOs, showToast }) };
  }

  it("ends only the current environment's session on 401, shows the text and throws it on", async () => {
    const { postFetch, showToast } = makePostFetch("quorvel");
    answer(401, '{"error":"Session expired"}', "Unauthorized");
    await expect(postFetch("api/userConfig")).rejects.toMatchObject({
      status: 401,
      message: "Session expired",
    });
    expect(showToast).toHaveBeenCalledWith("Session expired");
    expect(localStorage.getItem("demoAccessToken")).toBeNull();
    expect(localStorage.getItem("mainAccessToken")).toBe("main-token");
    expect(localStorage.getItem("localAccessToken")).toBe("local-token");
    await vi.waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
  });

  it.each([
    ["a 500 with an error text", () => answer(500, '{"error":"x"}', "Internal Server Error"), "x"],
    ["a 404 without a JSON body", () => answer(404, "missing", "Not Found"), "Not Found"],
    ["a 2xx answer that is not JSON", () => answer(200, "<html></html>"), /JSON/],
    [
      "no answer at all",
      () => fetchMock.mockRejectedValueOnce(new TypeError("Failed to fetch")),
      "Failed to fetch",
    ],
  ])("shows %s as a toast, throws it on and keeps the user signed in", async (_case, respond, text) => {
    const { postFetch, showToast } = makePostFetch("quorvel");
    respond();
    await expect(postFetch("api/x", { id: 1 })).rejects.toThrow(text);
    expect(showToast).toHaveBeenCalledWith(expect.stringMatching(text));
    expect(localStorage.getItem("demoAccessToken")).toBe("demo-token");
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("sends X-Request-OS only when the request function was given one", async () => {
    answer(200, "{}");
    answer(200, "{}");
    await makePostFetch().postFetch("api/x");
    await makePostFetch("tamsel").postFetch("api/x");
    expect(Object.keys(sentHeaders())).not.toContain("X-Request-OS");
    expect(sentHeaders(1)["X-Request-OS"]).toBe("tamsel");
  });

  it("reads the address and token afresh for every call", async () => {
    const { postFetch } = makePostFetch("quorvel");
    answer(200, "{}");
    answer(200, "{}");
    await postFetch("api/a");
    store({ demoAccessToken: "renewed", demoClientApi: "http://127.0.0.1:7400/" });
    await postFetch("api/b");
    expect(fetchMock.mock.calls[1]?.[0]).toBe("http://127.0.0.1:7400/api/b");
    expect(sentHeaders(1).Authorization).toBe("Bearer renewed");
  });
});

describe("postForm", () => {
  function makePostForm() {
    const showToast = vi.fn();
    return { showToast, postForm: createPostForm({ requestOs: "quorvel", showToast }) };
  }
  const form = () => {
    const data = new FormData();
    data.append("file", new File(["x"], "a.txt"));
    return data;
  };

  it("posts the form to the environment's own address with the token and no JSON content type", async () => {
    answer(200, '{"file_docs":[]}');
    const sent = form();
    await expect(makePostForm().postForm("api/addFile", sent)).resolves.toEqual({ file_docs: [] });
    expect(fetchMock.mock.calls[0]?.[0]).toBe("http://127.0.0.1:7300/api/addFile");
    expect(fetchMock.mock.calls[0]?.[1]?.body).toBe(sent);
    expect(sentHeaders()).toEqual({ Authorization: "Bearer demo-token", "X-Request-OS": "quorvel" });
  });

  it.each([
    ["no address", null],
    ["a relative address", "api/"],
    ["an address that is not http", "file:///tmp/"],
  ])("sends nothing, and so no token, with %s", async (_case, address) => {
    if (address === null) localStorage.removeItem("demoClientApi");
    else store({ demoClientApi: address });
    const { postForm, showToast } = makePostForm();
    await expect(postForm("api/addFile", form())).rejects.toThrow("The demo environment has no API address");
    expect(fetchMock).not.toHaveBeenCalled();
    expect(showToast).toHaveBeenCalledWith("The demo environment has no API address");
  });

  it("ends the session on 401 like any other request", async () => {
    answer(401, '{"error":"Session expired"}', "Unauthorized");
    await expect(makePostForm().postForm("api/addFile", form())).rejects.toMatchObject({ status: 401 });
    expect(localStorage.getItem("demoAccessToken")).toBeNull();
    await vi.waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
  });
});
