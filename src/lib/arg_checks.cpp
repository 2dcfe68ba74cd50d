#include "lib/arg_checks.h"

namespace quorvel {

using nlohmann::json;

std::string describe_json_value(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case json::value_t::string:
      return "string " + value.dump();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "unsupported value";
  }
}

std::string invalid_type(const json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

ArgCheck any_value() {
  return [](const json&) -> std::optional<std::string> { return std::nullopt; };
}

ArgCheck a_string() {
  return [](const json& value) -> std::optional<std::string> {
    if (value.is_string()) return std::nullopt;
    return invalid_type(value, "a string");
  };
}

ArgCheck a_boolean() {
  return [](const json& value) -> std::optional<std::string> {
    if (value.is_boolean()) return std::nullopt;
    return invalid_type(value, "a boolean");
  };
}

ArgCheck an_unsigned_integer(std::uint64_t max) {
  return [max](const json& value) -> std::optional<std::string> {
    const std::string expected = "an integer from 0 to " + std::to_string(max);
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) return std::nullopt;
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        static_cast<std::uint64_t>(value.get<std::int64_t>()) <= max)
      return std::nullopt;
    if (value.is_number_integer()) return "invalid value: " + describe_json_value(value) + ", expected " + expected;
    return invalid_type(value, expected);
  };
}

ArgCheck a_list_of(ArgCheck element, std::string_view element_name) {
  return [element = std::move(element),
          name = std::string(element_name)](const json& value) -> std::optional<std::string> {
    if (!value.is_array()) return invalid_type(value, "a sequence of " + name);
    for (const auto& item : value)
      if (auto reason = element(item)) return reason;
    return std::nullopt;
  };
}

ArgCheck an_object(std::string_view type_name, std::vector<FieldCheck> fields) {
  return [name = std::string(type_name), fields = std::move(fields)](const json& value) -> std::optional<std::string> {
    if (!value.is_object()) return invalid_type(value, "struct " + name);
    for (const auto& field : fields) {
      auto found = value.find(field.name);
      const bool absent = found == value.end() || (!field.required && found->is_null());
      if (absent) {
        if (field.required) return "missing field `" + field.name + "`";
        continue;
      }
      if (auto reason = field.check(*found)) return reason;
    }
    return std::nullopt;
  };
}

}  // namespace quorvel
