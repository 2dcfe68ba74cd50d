/*
 * Feeds short texts to the strict parser and checks which alternative of the result comes back,
 * and what it names.
 */
#include "lib/strict_json.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(StrictJson, AcceptsObjectsWithDistinctKeysAtEveryLevel) {
  // The key "x" occurs in four different objects, two of them neighbours in one array, and never
  // twice in the same one.
  auto parsed = parse_strict_json(R"({"a":{"x":1,"y":[{"x":2},{"x":3}]},"b":{"x":4}})");
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(parsed));
  EXPECT_EQ(std::get<nlohmann::json>(parsed)["b"]["x"], 4);
}

TEST(StrictJson, NamesTheTopLevelKeyAndTheRepeatedKey) {
  struct Case {
    const char* text;
    const char* top_level_key;
    const char* key;
  };
  // In the first case the repeated key is itself the top-level key. The last one repeats a key
  // inside an array, which must still be reported under "config".
  const Case cases[] = {
      {R"({"a":1,"a":2})", "a", "a"},
      {R"({"config":{"sessionId":"s","sessionId":"t"}})", "config", "sessionId"},
      {R"({"ok":1,"config":{"iceServers":[{"urls":"a","urls":"b"}]}})", "config", "urls"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text);
    ASSERT_TRUE(std::holds_alternative<DuplicateKey>(parsed)) << c.text;
    EXPECT_EQ(std::get<DuplicateKey>(parsed).top_level_key, c.top_level_key);
    EXPECT_EQ(std::get<DuplicateKey>(parsed).key, c.key);
  }
}

TEST(StrictJson, ReportsSyntaxErrors) {
  // The last text holds a complete value first; what follows it makes the parse fail.
  for (const char* text : {"{", "{\"a\":}", "nul", "{\"a\":1} trailing"})
    EXPECT_TRUE(std::holds_alternative<SyntaxError>(parse_strict_json(text))) << text;
}

}  // namespace
}  // namespace quorvel
