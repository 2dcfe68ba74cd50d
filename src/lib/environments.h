#pragma once
// Where each server environment's API lives on this installation: a JSON object
// from environment name to API base address, read from a system-wide and a
// per-user file at start (later files win), then written into the page's storage
// as `{env}ClientApi` before the front end runs. The entry "default" names the
// environment the app opens on while the user has not chosen one, and the entry
// "support" the support server's address (one for all environments), and the entry "map" the
// hosted map style with its public access token and the other origins the style loads from
// (tiles, sprites, glyphs); without it the map draws its own offline style:
//   {"default": "local", "local": "http://127.0.0.1:7300/", "support": "http://127.0.0.1:7301/",
//    "map": {"style": "https://maps.example/styles/ops.json", "token": "pk.abc",
//            "origins": ["https://tiles.maps.example"]}}
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The hosted map style: where it is, the token its requests carry, and every origin it loads
// from (the style's own first), which the page's Content-Security-Policy lets it reach.
struct MapSettings {
  std::string style;                 // the style's address
  std::string access_token;          // empty when the style needs none
  std::vector<std::string> origins;  // "scheme://host[:port]", the style's origin first

  bool operator==(const MapSettings&) const = default;
};

struct EnvironmentAddresses {
  std::map<std::string, std::string> addresses;    // environment name → API base address, ending in "/"
  std::optional<std::string> default_environment;  // the "default" entry
  std::optional<std::string> support_address;      // the "support" entry, ending in "/"
  std::optional<MapSettings> map;                  // the "map" entry
  std::vector<std::string> warnings;               // entries that were ignored, and why
};

// One file's text; `source` names it in warnings. Entries that are not an http(s)
// address without query or fragment, that use plain http to another machine, or whose
// name is not a plain word, are ignored with a warning. Request paths are appended to an address, so one that does not
// end in "/" gets one.
EnvironmentAddresses parse_environment_file(std::string_view text, std::string_view source);

// Reads the files in order, later ones overriding earlier ones per environment. A
// missing file is not an error; an unreadable or malformed one is a warning.
EnvironmentAddresses read_environment_files(const std::vector<std::filesystem::path>& files);

// The page script that stores the addresses under `{env}ClientApi` and the support
// server's as `supportServer`, and the default environment as `systemEnv` unless one is
// stored already (the user's choice stays). The map settings go to `mapStyle`,
// `mapAccessToken` and `mapOrigins` (a JSON list), and are removed when none are configured,
// so the page never asks for a style the Content-Security-Policy no longer allows.
std::string environment_provisioning_script(const EnvironmentAddresses& environments);

}  // namespace quorvel
