import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { requestAccessToken, type TokenOutcome } from "./requestAccessToken";

const fetchMock = vi.fn<typeof fetch>();

beforeEach(() => {
  vi.stubGlobal("fetch", fetchMock);
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  fetchMock.mockReset();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const signIn = (clientApi: string | null = "http://127.0.0.1:7300") =>
  requestAccessToken({
    clientApi,
    path: "api/auth",
    body: { email: "a@b.c", password: "pw" },
    requestOs: "quorvel",
    fallback: "Auth Error",
  });

describe("requesting an access token", () => {
  it.each<[string, number, string, string, TokenOutcome]>([
    ["a token", 200, "OK", '{"accessToken":"t-1"}', { ok: true, accessToken: "t-1" }],
    [
      "the server's own text",
      401,
      "Unauthorized",
      '{"error":"Wrong password"}',
      { ok: false, message: "Wrong password" },
    ],
    ["the status text without an error", 401, "Unauthorized", "{}", { ok: false, message: "Unauthorized" }],
    ["HTTP and the status without a status text", 429, "", "{}", { ok: false, message: "HTTP 429" }],
    [
      "the message of an error object",
      400,
      "Bad Request",
      '{"error":{"message":"Token used"}}',
      { ok: false, message: "Token used" },
    ],
    [
      "the status text for an error of no readable kind",
      400,
      "Bad Request",
      '{"error":{"code":3}}',
      { ok: false, message: "Bad Request" },
    ],
    [
      "an error text that comes with a success status",
      200,
      "OK",
      '{"error":"Account locked"}',
      { ok: false, message: "Account locked" },
    ],
    [
      "the fallback for an unreadable error with a success status",
      200,
      "OK",
      '{"error":{"code":3}}',
      { ok: false, message: "Auth Error" },
    ],
    ["the fallback for a success without a token", 200, "OK", "{}", { ok: false, message: "Auth Error" }],
    [
      "the fallback for an answer that is not JSON",
      502,
      "Bad Gateway",
      "<html></html>",
      { ok: false, message: "Auth Error" },
    ],
  ])("gives %s (HTTP %i)", async (_case, status, statusText, body, outcome) => {
    fetchMock.mockResolvedValueOnce(new Response(body, { status, statusText }));
    expect(await signIn()).toEqual(outcome);
  });

  it("posts to the environment's address joined with one slash, without a token", async () => {
    fetchMock.mockResolvedValueOnce(new Response('{"accessToken":"t"}'));
    await signIn("http://127.0.0.1:7300");
    const [url, init] = fetchMock.mock.calls[0] ?? [];
    expect(url).toBe("http://127.0.0.1:7300/api/auth");
    expect(init?.headers).toEqual({ "Content-Type": "application/json", "X-Request-OS": "quorvel" });
    expect(init?.body).toBe('{"email":"a@b.c","password":"pw"}');
  });

  it("sends nothing and gives the fallback when the environment has no address", async () => {
    expect(await signIn(null)).toEqual({ ok: false, message: "Auth Error" });
    expect(fetchMock).not.toHaveBeenCalled();
  });
});
