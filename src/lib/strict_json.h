#pragma once
// JSON parsing that refuses an object with the same key twice. The usual parser
// keeps the last value silently, which would let a payload carry two meanings.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

struct DuplicateKey {
  std::string top_level_key;  // key of the outermost object under which it occurs
  std::string key;            // the repeated key itself
};

struct SyntaxError {
  std::string message;
};

using StrictParse = std::variant<nlohmann::json, DuplicateKey, SyntaxError>;

StrictParse parse_strict_json(std::string_view text);

}  // namespace quorvel
