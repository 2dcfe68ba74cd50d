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
  auto check = an_object("Description", {{"type", a_string()}, {"note", a_string(), false}});
  EXPECT_EQ(check(json::parse(R"({"type":"answer"})")), std::nullopt);
  EXPECT_EQ(check(json::parse(R"({"type":"answer","note":null})")), std::nullopt);
  EXPECT_EQ(check(json::parse(R"({"note":"x"})")), "missing field `type`");
  EXPECT_EQ(check(json::parse(R"({"type":1})")), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(check(json::parse("[]")), "invalid type: sequence, expected struct Description");
}

TEST(ArgChecks, ListsCheckEveryElement) {
  auto check = a_list_of(a_string(), "strings");
  EXPECT_EQ(check(json::parse(R"(["a","b"])")), std::nullopt);
  EXPECT_EQ(check(json::parse(R"(["a",2])")), "invalid type: integer `2`, expected a string");
  EXPECT_EQ(check(json::parse("\"a\"")), "invalid type: string \"a\", expected a sequence of strings");
}

}  // namespace
}  // namespace quorvel
