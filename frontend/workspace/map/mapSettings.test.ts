import { afterEach, describe, expect, it } from "vitest";
import { type HostedStyle, hostedStyle, withAccessToken } from "./mapSettings";

afterEach(() => localStorage.clear());

const hosted: HostedStyle = {
  style: "https://maps.example/styles/ops.json",
  accessToken: "pk.abc",
  origins: ["https://maps.example", "https://tiles.maps.example"],
};

describe("the access token on the hosted style's requests", () => {
  it.each([
    [
      "the style",
      "https://maps.example/styles/ops.json",
      "https://maps.example/styles/ops.json?access_token=pk.abc",
    ],
    [
      "a tile, its query kept",
      "https://tiles.maps.example/v4/1/2/3.pbf?fresh=1",
      "https://tiles.maps.example/v4/1/2/3.pbf?fresh=1&access_token=pk.abc",
    ],
    ["another origin never gets it", "https://elsewhere.example/t.pbf", "https://elsewhere.example/t.pbf"],
    [
      "a look-alike host never gets it",
      "https://maps.example.evil.example/s.json",
      "https://maps.example.evil.example/s.json",
    ],
    [
      "plain http to the same host is another origin",
      "http://maps.example/s.json",
      "http://maps.example/s.json",
    ],
    [
      "a token already there stays",
      "https://maps.example/s.json?access_token=other",
      "https://maps.example/s.json?access_token=other",
    ],
    ["not an address", "sprite@2x", "sprite@2x"],
  ])("%s", (_name, url, expected) => {
    expect(withAccessToken(url, hosted)).toBe(expected);
  });

  it("adds nothing without a token", () => {
    expect(withAccessToken(hosted.style, { ...hosted, accessToken: "" })).toBe(hosted.style);
  });
});

describe("the hosted style from the provisioned settings", () => {
  it.each([
    ["none configured: the offline style", {}, null],
    [
      "the style with its token and origins",
      {
        mapStyle: "https://maps.example/s.json",
        mapAccessToken: "pk.abc",
        mapOrigins: '["https://maps.example","https://tiles.maps.example"]',
      },
      {
        style: "https://maps.example/s.json",
        accessToken: "pk.abc",
        origins: ["https://maps.example", "https://tiles.maps.example"],
      },
    ],
    [
      "the style's origin is always one of them; damaged origins count as none",
      { mapStyle: "https://maps.example/s.json", mapOrigins: "[not json" },
      { style: "https://maps.example/s.json", accessToken: "", origins: ["https://maps.example"] },
    ],
    ["a style that is not an address: the offline style", { mapStyle: "maps" }, null],
  ])("%s", (_name, stored, expected) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(hostedStyle()).toEqual(expected);
  });
});
