import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fetchWelcomeAccount, type WelcomeAccount } from "./welcomeAccount";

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

describe("the account a set-password token invites", () => {
  it.each<[string, number, string, WelcomeAccount]>([
    [
      "named by the server",
      200,
      '{"email":"p@q.r","name":"Priya Nand"}',
      { state: "known", email: "p@q.r", name: "Priya Nand" },
    ],
    [
      "refused by the server",
      401,
      '{"error":"This set-password token is invalid or has expired"}',
      { state: "refused", message: "This set-password token is invalid or has expired" },
    ],
    ["not named by a server without the endpoint", 404, "{}", { state: "unnamed" }],
    ["an answer without an account", 200, "{}", { state: "refused", message: "Form Error" }],
    ["an unreadable answer", 200, "<html>", { state: "refused", message: "Form Error" }],
  ])("%s", async (_name, status, body, expected) => {
    fetchMock.mockResolvedValue(new Response(body, { status }));
    expect(await fetchWelcomeAccount("http://127.0.0.1:7300/", "tok")).toEqual(expected);
    expect(fetchMock).toHaveBeenCalledWith(
      "http://127.0.0.1:7300/api/welcomeAccount",
      expect.objectContaining({ method: "POST", body: '{"token":"tok"}' }),
    );
  });

  it("is refused without an address or a network", async () => {
    expect(await fetchWelcomeAccount(null, "tok")).toEqual({ state: "refused", message: "Form Error" });
    fetchMock.mockRejectedValue(new TypeError("Failed to fetch"));
    expect(await fetchWelcomeAccount("http://127.0.0.1:7300/", "tok")).toEqual({
      state: "refused",
      message: "Form Error",
    });
  });
});
