/*
 * Builds the checks for command arguments and the wording of their errors. Each factory returns a
 * closure that answers nullopt for a fitting value and otherwise the reason as text. A wrong JSON
 * type is worded by invalid_type, which names the value through describe_json_value, while a
 * number out of range reads "invalid value". List and object checks run the checks they were given
 * and stop at the first reason. bytes_of then turns an accepted byte argument into the bytes
 * themselves.
 */
#include "lib/arg_checks.h"

#include <array>

#include "base/base64.h"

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
    // The parser stores 5 as unsigned, but json built from a signed C++ integer holds it as
    // signed, so both forms are tested.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max) return std::nullopt;
    // This is true for unsigned numbers as well; one above the int64 maximum turns negative in the
    // conversion and fails the sign test.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        static_cast<std::uint64_t>(value.get<std::int64_t>()) <= max)
      return std::nullopt;
    // An integer out of range, such as 11 with a max of 10, is an invalid value; 1.5 or a string
    // is an invalid type.
    if (value.is_number_integer()) return "invalid value: " + describe_json_value(value) + ", expected " + expected;
    return invalid_type(value, expected);
  };
}

ArgCheck a_number(std::optional<double> at_least) {
  return [at_least](const json& value) -> std::optional<std::string> {
    if (!value.is_number()) return invalid_type(value, "a number");
    if (at_least && value.get<double>() < *at_least) {
      // A whole bound is printed as an integer, so 0 reads "0" and not "0.0"; a bound of 0.5 keeps
      // its JSON form.
      const bool whole = *at_least == static_cast<double>(static_cast<std::int64_t>(*at_least));
      const std::string bound = whole ? std::to_string(static_cast<std::int64_t>(*at_least)) : json(*at_least).dump();
      return "invalid value: " + describe_json_value(value) + ", expected a number not below " + bound;
    }
    return std::nullopt;
  };
}

namespace {

// The value of each base64 digit, kNotADigit for any other character.
constexpr std::uint8_t kNotADigit = 0xFF;
constexpr std::array<std::uint8_t, 256> kBase64Digits = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(kNotADigit);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    digits[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return digits;
}();

// Padded base64 with no foreign character and no bits left over in the last group:
// exactly what base64_decode turns back into bytes.
bool is_strict_base64(std::string_view text) {
  // Four digits carry three bytes, so padded text comes in groups of four. Empty text passes and
  // stands for no bytes.
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // At most two '=' count as padding; in "====" the first two stay among the digits and fail the
  // lookup below.
  const std::size_t digits = text.size() - padding;
  for (std::size_t i = 0; i < digits; ++i)
    if (kBase64Digits[static_cast<unsigned char>(text[i])] == kNotADigit) return false;
  if (padding == 0) return true;
  // One '=' leaves three digits, 18 bits for 16 bits of data, so the low 2 must be zero; two leave
  // 12 bits for 8, so the low 4 must be. In "AP9=" the 9 is digit 61, binary 111101, which ends in
  // 01 and is refused.
  const unsigned last = kBase64Digits[static_cast<unsigned char>(text[digits - 1])];
  return (last & (padding == 1 ? 0x3U : 0xFU)) == 0;
}

}  // namespace

ArgCheck bytes_as_list_or_base64() {
  return [](const json& value) -> std::optional<std::string> {
    constexpr std::string_view expected = "bytes (a sequence of integers from 0 to 255, or a base64 string)";
    if (value.is_string()) {
      if (is_strict_base64(value.get_ref<const std::string&>())) return std::nullopt;
      // Not the string itself: it may be megabytes long.
      return "invalid value: a string that is not base64, expected " + std::string(expected);
    }
    if (!value.is_array()) return invalid_type(value, expected);
    // One pass without building a message per element: a page image has millions.
    for (const auto& item : value) {
      const bool byte = (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) ||
                        (item.is_number_integer() && item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255);
      // The range is the same as above, so this call does give a reason, and its text is built for
      // the first bad element only.
      if (!byte) return an_unsigned_integer(255)(item);
    }
    return std::nullopt;
  };
}

// The value must have passed the check first: the cast below keeps the low 8 bits, so an unchecked
// 256 would become 0.
std::vector<unsigned char> bytes_of(const json& value) {
  if (value.is_string())
    return base64_decode(value.get_ref<const std::string&>()).value_or(std::vector<unsigned char>{});
  std::vector<unsigned char> bytes;
  bytes.reserve(value.size());
  for (const auto& item : value) bytes.push_back(static_cast<unsigned char>(item.get<std::uint64_t>()));
  return bytes;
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
      // A null in a required field is not absent: it goes to the field's check, which for
      // a_string() reports an invalid type.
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
