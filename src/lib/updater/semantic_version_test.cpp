/*
 * Checks parsing and ordering through version texts: neighbours in a rising list are compared in
 * both directions, and a second list holds texts the parser must refuse.
 */
#include "lib/updater/semantic_version.h"

#include <gtest/gtest.h>

namespace quorvel::updater {
namespace {

// A text that does not parse is recorded as a failure and the test goes on with 0.0.0, instead of
// throwing from an empty optional.
SemanticVersion v(const char* text) {
  auto parsed = parse_semantic_version(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemanticVersion{});
}

TEST(SemanticVersion, OrdersByPrecedence) {
  // Each is lower than the next.
  const char* ascending[] = {"0.1.9",         "0.1.30",         "0.1.31-alpha", "0.1.31-alpha.1", "0.1.31-alpha.beta",
                             "0.1.31-beta.2", "0.1.31-beta.11", "0.1.31-rc.1",  "0.1.31",         "0.1.32",
                             "0.2.0",         "0.10.0",         "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(v(ascending[i]), v(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(v(ascending[i + 1]), v(ascending[i]));
  }
  // Parsing drops the build part, so nothing is left to tell the two apart.
  EXPECT_EQ(v("0.1.31+build.7"), v("0.1.31"));
}

TEST(SemanticVersion, RefusesWhatIsNotASemanticVersion) {
  for (const char* bad : {"", "0.1", "0.1.31.2", "v0.1.32", "01.1.1", "0.1.x", "0.1.31-", "0.1.31-01", "0.1.31+",
                          "0.1.31-a..b", " 0.1.32", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semantic_version(bad)) << bad;
}

}  // namespace
}  // namespace quorvel::updater
