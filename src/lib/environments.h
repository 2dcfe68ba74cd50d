#pragma once
// Where each server environment's API lives on this installation: a JSON object
// from environment name to API base address, read from a system-wide and a
// per-user file at start (later files win), then written into the page's storage
// as `{env}ClientApi` before the front end runs. The entry "default" names the
// environment the app opens on while the user has not chosen one, and the entry
// "support" the support server's address (one for all environments):
//   {"default": "local", "local": "http://127.0.0.1:7300/", "support": "http://127.0.0.1:7301/"}
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct EnvironmentAddresses {
  std::map<std::string, std::string> addresses;    // environment name → API base address, ending in "/"
  std::optional<std::string> default_environment;  // the "default" entry
  std::optional<std::string> support_address;      // the "support" entry, ending in "/"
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
// stored already (the user's choice stays).
std::string environment_provisioning_script(const EnvironmentAddresses& environments);

}  // namespace quorvel
