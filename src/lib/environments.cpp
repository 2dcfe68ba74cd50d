#include "lib/environments.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "lib/web_address.h"

namespace quorvel {

using nlohmann::json;

namespace {

// The name becomes part of a storage key, so only letters and digits.
bool is_environment_name(std::string_view name) {
  return !name.empty() && name.size() <= 32 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

EnvironmentAddresses parse_environment_file(std::string_view text, std::string_view source) {
  EnvironmentAddresses result;
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    result.warnings.push_back(std::string(source) + ": ignored, it is not a JSON object");
    return result;
  }
  for (const auto& [name, value] : document.items()) {
    const std::string where = std::string(source) + ": environment \"" + name + "\"";
    if (!is_environment_name(name)) {
      result.warnings.push_back(where + " ignored, the name must be letters and digits");
    } else if (!value.is_string() || !parse_web_address(value.get<std::string>())) {
      result.warnings.push_back(where + " ignored, its address " + value.dump() + " is not an http(s) address");
    } else {
      result.addresses[name] = value.get<std::string>();
    }
  }
  return result;
}

EnvironmentAddresses read_environment_files(const std::vector<std::filesystem::path>& files) {
  EnvironmentAddresses merged;
  for (const auto& file : files) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) continue;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!(text << in.rdbuf())) {
      merged.warnings.push_back(file.string() + ": ignored, it cannot be read");
      continue;
    }
    auto parsed = parse_environment_file(text.str(), file.string());
    for (auto& [name, address] : parsed.addresses) merged.addresses[name] = std::move(address);
    merged.warnings.insert(merged.warnings.end(), parsed.warnings.begin(), parsed.warnings.end());
  }
  return merged;
}

std::string environment_provisioning_script(const std::map<std::string, std::string>& addresses) {
  json entries = json::object();
  for (const auto& [name, address] : addresses) entries[name + "ClientApi"] = address;
  return "(() => {\n  const entries = " + entries.dump(-1, ' ', true) +
         ";\n  try { for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value); }\n"
         "  catch (error) { console.warn(\"cannot store the environment addresses\", error); }\n})();";
}

}  // namespace quorvel
