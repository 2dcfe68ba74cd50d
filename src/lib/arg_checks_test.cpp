/*
 * Pins down which JSON values the argument checks accept and the exact text of each refusal. The
 * inputs are parsed from JSON text, so numbers have the same stored types as parsed arguments. The
 * texts are compared whole, so a change of wording in the checks shows up here. For byte arguments
 * the check and bytes_of are tested together, since the second relies on the first.
 */
#include "lib/arg_checks.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using nlohmann::json;

TEST(ArgChecks, DescribesValuesTheWayErrorsShowThem) {
  EXPECT_EQ(describe_json_value(json::parse("\"a\"")), "string \"a\"");
  EXPECT_EQ(describe_json_value(json::parse("7")), "integer `7`");
  EXPECT_EQ(describe_json_value(json::parse("1.5")), "floating point `1.5`");
  EXPECT_EQ(describe_json_value(json::parse("true")), "boolean `true`");
  EXPECT_EQ(describe_json_value(json::parse("null")), "null");
  EXPECT_EQ(describe_json_value(json::parse("[]")), "sequence");
  EXPECT_EQ(describe_json_value(json::parse("{}")), "map");
}

TEST(ArgChecks, ObjectFieldsAreRequiredTypedOrOptional) {
  // "note" is optional through the third member of FieldCheck; "type" keeps the default and is
  // required.
  auto check = an_object("Description", {{"type", a_string()}, {"note", a_string(), false}});
  EXPECT_EQ(check(json::parse(R"({"type":"answer"})")), std::nullopt);
  EXPECT_EQ(check(json::parse(R"({"type":"answer","note":null})")), std::nullopt);
  // The missing field is reported although "note" is present and valid.
  EXPECT_EQ(check(json::parse(R"({"note":"x"})")), "missing field `type`");
  EXPECT_EQ(check(json::parse(R"({"type":1})")), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(check(json::parse("[]")), "invalid type: sequence, expected struct Description");
}

TEST(ArgChecks, ListsCheckEveryElement) {
  auto check = a_list_of(a_string(), "strings");
  EXPECT_EQ(check(json::parse(R"(["a","b"])")), std::nullopt);
  // The reason is the element's own and carries no index; the list's wording appears only when the
  // value is not an array, as in the next case.
  EXPECT_EQ(check(json::parse(R"(["a",2])")), "invalid type: integer `2`, expected a string");
  EXPECT_EQ(check(json::parse("\"a\"")), "invalid type: string \"a\", expected a sequence of strings");
}

TEST(ArgChecks, NumbersAreAnyJsonNumberAboveTheirBound) {
  auto check = a_number(0);
  // "1e3" is parsed as floating point and "12" as an integer; both count as numbers, and 0 shows
  // that the bound itself is accepted.
  for (const char* fit : {"0", "12", "0.5", "1e3"}) EXPECT_EQ(check(json::parse(fit)), std::nullopt) << fit;
  EXPECT_EQ(check(json::parse("-1")), "invalid value: integer `-1`, expected a number not below 0");
  EXPECT_EQ(check(json::parse("-0.5")), "invalid value: floating point `-0.5`, expected a number not below 0");
  EXPECT_EQ(check(json::parse("\"1\"")), "invalid type: string \"1\", expected a number");
  // Without a bound negative numbers fit too.
  EXPECT_EQ(a_number()(json::parse("-3.25")), std::nullopt);
}

TEST(ArgChecks, BytesComeAsAListOfIntegersOrAsStrictBase64) {
  const std::string expected = "bytes (a sequence of integers from 0 to 255, or a base64 string)";
  struct Case {
    const char* json_text;
    std::optional<std::string> reason;  // none: accepted
    std::vector<unsigned char> bytes;
  };
  // "AP8H" has the digits 0, 15, 60 and 7, in bits 000000 001111 111100 000111, which regroup into
  // the bytes 0, 255 and 7. "AP8=" drops the last byte, and its final digit 60 ends in two zero
  // bits, as one '=' requires.
  const Case cases[] = {
      {"[]", std::nullopt, {}},
      {"[0,255,7]", std::nullopt, {0, 255, 7}},
      {"\"\"", std::nullopt, {}},
      {"\"AP8H\"", std::nullopt, {0, 255, 7}},
      {"\"AP8=\"", std::nullopt, {0, 255}},
      {"\"AA==\"", std::nullopt, {0}},
      {"[0,256]", "invalid value: integer `256`, expected an integer from 0 to 255", {}},
      {"[-1]", "invalid value: integer `-1`, expected an integer from 0 to 255", {}},
      {"[1.5]", "invalid type: floating point `1.5`, expected an integer from 0 to 255", {}},
      {"[\"1\"]", "invalid type: string \"1\", expected an integer from 0 to 255", {}},
      {"{}", "invalid type: map, expected " + expected, {}},
      {"7", "invalid type: integer `7`, expected " + expected, {}},
      // Missing padding, a foreign character, white space, bits left over, padding inside.
      {"\"AP8\"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"AP-H\"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"AP8H \"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"AP9=\"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"AB==\"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"A=8H\"", "invalid value: a string that is not base64, expected " + expected, {}},
      {"\"====\"", "invalid value: a string that is not base64, expected " + expected, {}},
  };
  const auto check = bytes_as_list_or_base64();
  for (const auto& c : cases) {
    const auto value = json::parse(c.json_text);
    EXPECT_EQ(check(value), c.reason) << c.json_text;
    // bytes_of may be called only on accepted values, so refused cases leave their bytes empty and
    // unused.
    if (!c.reason) {
      EXPECT_EQ(bytes_of(value), c.bytes) << c.json_text;
    }
  }
}

}  // namespace
}  // namespace quorvel
