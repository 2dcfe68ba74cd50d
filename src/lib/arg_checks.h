#pragma once
// Checks for command arguments. Each returns the reason a value is unacceptable,
// or nothing when it fits; the command table wraps the reason into its error text.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

using ArgCheck = std::function<std::optional<std::string>(const nlohmann::json&)>;

// How a value is named in a reason: "string \"abc\"", "integer `5`", "null", …
std::string describe_json_value(const nlohmann::json& value);

// "invalid type: <value>, expected <expected>"
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

ArgCheck any_value();
ArgCheck a_string();
ArgCheck a_boolean();
ArgCheck an_unsigned_integer(std::uint64_t max);
// Any JSON number, integer or not; `at_least` bounds it from below.
ArgCheck a_number(std::optional<double> at_least = std::nullopt);
// Bytes: a sequence of integers from 0 to 255, or the same bytes as one base64 string
// (standard alphabet, padded, nothing else), the compact form for large payloads.
ArgCheck bytes_as_list_or_base64();
ArgCheck a_list_of(ArgCheck element, std::string_view element_name);

// An object with named fields. Fields not listed are ignored; a listed field that
// is missing fails unless optional, and `null` counts as absent for optional fields.
struct FieldCheck {
  std::string name;
  ArgCheck check;
  bool required = true;
};
ArgCheck an_object(std::string_view type_name, std::vector<FieldCheck> fields);

// The bytes a value that passed bytes_as_list_or_base64() stands for.
std::vector<unsigned char> bytes_of(const nlohmann::json& value);

}  // namespace quorvel
