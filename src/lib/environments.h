#pragma once
// Where each server environment's API lives on this installation: a JSON object
// from environment name to API base address, read from a system-wide and a
// per-user file at start (later files win), then written into the page's storage
// as `{env}ClientApi` before the front end runs.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct EnvironmentAddresses {
  std::map<std::string, std::string> addresses;  // environment name → API base address
  std::vector<std::string> warnings;             // entries that were ignored, and why
};

// One file's text; `source` names it in warnings. Entries that are not an http(s)
// address, or whose name is not a plain word, are ignored with a warning.
EnvironmentAddresses parse_environment_file(std::string_view text, std::string_view source);

// Reads the files in order, later ones overriding earlier ones per environment. A
// missing file is not an error; an unreadable or malformed one is a warning.
EnvironmentAddresses read_environment_files(const std::vector<std::filesystem::path>& files);

// The page script that stores the addresses under `{env}ClientApi`.
std::string environment_provisioning_script(const std::map<std::string, std::string>& addresses);

}  // namespace quorvel
