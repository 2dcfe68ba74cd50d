/*
 * Builds the ordinary JSON value while a parser callback watches for repeated keys. A stack of key
 * sets mirrors the open objects, so equal keys clash only within one object.
 */
#include "lib/strict_json.h"

#include <optional>
#include <set>
#include <vector>

namespace quorvel {

StrictParse parse_strict_json(std::string_view text) {
  using nlohmann::json;
  std::vector<std::set<std::string>> seen_keys;  // one set per open object
  std::string current_top_level_key;
  std::optional<DuplicateKey> duplicate;

  json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        seen_keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!seen_keys.empty()) seen_keys.pop_back();
        break;
      case json::parse_event_t::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        // Keys of the outermost object arrive at depth 1. In {"config":{"a":1,"a":2}} this stays
        // "config" while both "a" keys come at depth 2. If the outermost value is an array, it
        // stays empty.
        if (depth == 1) current_top_level_key = key;
        // Only the first repetition is kept; later ones do not overwrite it.
        if (!seen_keys.empty() && !seen_keys.back().insert(key).second && !duplicate)
          duplicate = DuplicateKey{current_top_level_key, key};
        break;
      }
      default:
        break;
    }
    return true;
  };

  try {
    json value = json::parse(text.begin(), text.end(), watch);
    // Reached only when the whole text parsed, so a syntax error takes precedence over a
    // duplicate.
    if (duplicate) return *duplicate;
    return value;
  } catch (const json::parse_error& error) {
    return SyntaxError{error.what()};
  }
}

}  // namespace quorvel
