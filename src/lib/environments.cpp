/*
 * Turns JSON text from installation files into checked server addresses and map settings, then
 * into a script that puts them in the page's localStorage. read_environment_files passes each
 * file's text to parse_environment_file and merges the results in order, so a later value replaces
 * an earlier one. Parsing leaves a bad entry out and adds a warning, so the other entries still
 * count. environment_provisioning_script does no checks of its own and writes the values it is
 * handed.
 */
#include "lib/environments.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "base/result.h"
#include "lib/web_address.h"

namespace quorvel {

using nlohmann::json;

namespace {

// These three keys are reserved: "default" and "map" are handled before the name check, and
// "support" passes through it to a field of its own, so none of them can name an environment.
constexpr std::string_view kDefaultEntry = "default";
constexpr std::string_view kSupportEntry = "support";
constexpr std::string_view kMapEntry = "map";
constexpr std::size_t kMaxTokenLength = 512;

// The name becomes part of a storage key, so only letters and digits.
bool is_environment_name(std::string_view name) {
  return !name.empty() && name.size() <= 32 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); });
}

// An address that request paths can be appended to: http(s), no query or fragment.
bool is_base_address(const json& value) {
  if (!value.is_string()) return false;
  const auto& address = value.get_ref<const std::string&>();
  return parse_web_address(address) && address.find_first_of("?#") == std::string::npos;
}

// Tokens and passwords travel to this address: https, or plain http that never leaves
// the machine (the local server).
bool is_private_channel(const std::string& address) {
  const auto parsed = parse_web_address(address);
  return parsed && (parsed->scheme == "https" || is_loopback_host(parsed->host));
}

std::string with_trailing_slash(std::string address) {
  if (!address.ends_with('/')) address += '/';
  return address;
}

// The token goes into request addresses as a query value: only characters that need no escaping.
bool is_access_token(const json& value) {
  if (!value.is_string()) return false;
  const auto& token = value.get_ref<const std::string&>();
  return !token.empty() && token.size() <= kMaxTokenLength &&
         std::all_of(token.begin(), token.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// The "map" entry, or why it is ignored.
Result<MapSettings> parse_map_settings(const json& value) {
  if (!value.is_object()) return fail("it is not an object with \"style\"");
  const auto style = value.find("style");
  // The order of these tests matters: the style must be found before it is read, and be a string
  // before get_ref, which throws on another type. Unlike an environment's address, the style may
  // carry a query.
  if (style == value.end() || !style->is_string() || !parse_web_address(style->get_ref<const std::string&>()))
    return fail("its \"style\" is not an http(s) address");
  if (!is_private_channel(style->get_ref<const std::string&>()))
    return fail("its \"style\" is plain http: only https is allowed, except to this machine");
  // The dereference relies on the parse check above. Putting the style's own origin in first lets
  // the loop below drop it when the file lists it again.
  MapSettings settings{.style = style->get<std::string>(),
                       .origins = {web_origin(*parse_web_address(style->get_ref<const std::string&>()))}};
  // A missing token is accepted and leaves access_token empty, but a token that is present and
  // empty refuses the whole map entry.
  if (const auto token = value.find("token"); token != value.end()) {
    if (!is_access_token(*token)) return fail("its \"token\" is not a text of letters, digits, '.', '-' and '_'");
    settings.access_token = token->get<std::string>();
  }
  if (const auto origins = value.find("origins"); origins != value.end()) {
    if (!origins->is_array()) return fail("its \"origins\" is not a list of addresses");
    for (const auto& origin : *origins) {
      const auto parsed = origin.is_string() ? parse_web_address(origin.get_ref<const std::string&>()) : std::nullopt;
      if (!parsed || !is_private_channel(origin.get_ref<const std::string&>()))
        return fail("its origin " + origin.dump() + " is not an https address (or http to this machine)");
      if (std::find(settings.origins.begin(), settings.origins.end(), web_origin(*parsed)) == settings.origins.end())
        settings.origins.push_back(web_origin(*parsed));
    }
  }
  return settings;
}

}  // namespace

EnvironmentAddresses parse_environment_file(std::string_view text, std::string_view source) {
  EnvironmentAddresses result;
  // With exceptions turned off by the last argument, malformed text yields a discarded value,
  // which the next check treats like any other non-object.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    result.warnings.push_back(std::string(source) + ": ignored, it is not a JSON object");
    return result;
  }
  for (const auto& [name, value] : document.items()) {
    // Only the form of the name is checked, so the default may be an environment whose address
    // comes from another file.
    if (name == kDefaultEntry) {
      if (value.is_string() && is_environment_name(value.get_ref<const std::string&>()))
        result.default_environment = value.get<std::string>();
      else
        result.warnings.push_back(std::string(source) + ": \"default\" ignored, " + value.dump() +
                                  " is not an environment name");
      continue;
    }
    if (name == kMapEntry) {
      if (auto map = parse_map_settings(value))
        result.map = std::move(map.value());
      else
        result.warnings.push_back(std::string(source) + ": \"map\" ignored, " + map.error());
      continue;
    }
    const bool is_support = name == kSupportEntry;
    const std::string where = std::string(source) + (is_support ? ": \"support\"" : ": environment \"" + name + "\"");
    // The tests run from name to shape to channel, and the first that fails gives the entry's
    // single warning. is_base_address must precede is_private_channel, because it establishes that
    // the value is a string before get_ref is called.
    if (!is_environment_name(name)) {
      result.warnings.push_back(where + " ignored, the name must be letters and digits");
    } else if (!is_base_address(value)) {
      result.warnings.push_back(where + " ignored, its address " + value.dump() +
                                " is not an http(s) address without query or fragment");
    } else if (!is_private_channel(value.get_ref<const std::string&>())) {
      result.warnings.push_back(where + " ignored, its address " + value.dump() +
                                " is plain http: only https is allowed, except to this machine");
    } else if (is_support) {
      result.support_address = with_trailing_slash(value.get<std::string>());
    } else {
      result.addresses[name] = with_trailing_slash(value.get<std::string>());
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
    // Streaming a buffer sets failbit when no characters are inserted, so a file that could not be
    // opened and an empty one both end here.
    if (!(text << in.rdbuf())) {
      merged.warnings.push_back(file.string() + ": ignored, it cannot be read");
      continue;
    }
    auto parsed = parse_environment_file(text.str(), file.string());
    // A refused entry is absent from parsed, so the earlier file's value stays in force when a
    // later file's is bad.
    for (auto& [name, address] : parsed.addresses) merged.addresses[name] = std::move(address);
    if (parsed.default_environment) merged.default_environment = std::move(parsed.default_environment);
    if (parsed.support_address) merged.support_address = std::move(parsed.support_address);
    // The map is replaced whole, not field by field: a later entry without a token does not
    // inherit the earlier one's.
    if (parsed.map) merged.map = std::move(parsed.map);
    merged.warnings.insert(merged.warnings.end(), parsed.warnings.begin(), parsed.warnings.end());
  }
  return merged;
}

std::string environment_provisioning_script(const EnvironmentAddresses& environments) {
  json entries = json::object();
  for (const auto& [name, address] : environments.addresses) entries[name + "ClientApi"] = address;
  if (environments.support_address) entries["supportServer"] = *environments.support_address;
  json map_entries = nullptr;
  if (environments.map) {
    // localStorage holds only strings, so the origins list is dumped to JSON text here and escaped
    // again when map_entries itself is dumped.
    map_entries = json{{"mapStyle", environments.map->style},
                       {"mapAccessToken", environments.map->access_token},
                       {"mapOrigins", json(environments.map->origins).dump()}};
  }
  const json default_environment =
      environments.default_environment ? json(*environments.default_environment) : json(nullptr);
  // The true argument escapes non-ASCII characters, whatever the addresses hold. The function
  // wrapper keeps the constants out of the page's global scope, and a storage call that throws
  // skips the remaining writes and ends as a console warning.
  return "(() => {\n  const entries = " + entries.dump(-1, ' ', true) +
         ";\n  const defaultEnvironment = " + default_environment.dump(-1, ' ', true) +
         ";\n  const mapEntries = " + map_entries.dump(-1, ' ', true) +
         ";\n  try {\n"
         "    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);\n"
         "    for (const key of [\"mapStyle\", \"mapAccessToken\", \"mapOrigins\"]) {\n"
         "      if (mapEntries === null) localStorage.removeItem(key);\n"
         "      else localStorage.setItem(key, mapEntries[key]);\n"
         "    }\n"
         "    if (defaultEnvironment !== null && !localStorage.getItem(\"systemEnv\"))\n"
         "      localStorage.setItem(\"systemEnv\", defaultEnvironment);\n"
         "  } catch (error) { console.warn(\"cannot store the environment addresses\", error); }\n})();";
}

}  // namespace quorvel
