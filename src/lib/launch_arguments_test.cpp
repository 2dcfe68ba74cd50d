#include "lib/launch_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

LaunchArguments parse(std::vector<std::string_view> arguments) { return parse_launch_arguments(arguments); }

TEST(LaunchArguments, WelcomeLinkBecomesTheEntryPageQuery) {
  const auto parsed = parse({"--automation", "quorvel://welcome?token=Ab-9_x.~"});
  EXPECT_TRUE(parsed.automation);
  EXPECT_EQ(parsed.welcome_token, "Ab-9_x.~");
  EXPECT_TRUE(parsed.warnings.empty());
  EXPECT_EQ(entry_page_query(parsed), "welcome=Ab-9_x.~");
  EXPECT_EQ(entry_page_query(parse({})), "");
}

TEST(LaunchArguments, MalformedLinksAreIgnoredWithoutRepeatingTheToken) {
  for (const std::string_view link :
       {"quorvel://welcome?token=", "quorvel://welcome?token=se cret", "quorvel://welcome?token=secret&next=evil",
        "quorvel://other?token=secret", "quorvel://welcome?token=secret#x"}) {
    const auto parsed = parse({link});
    EXPECT_FALSE(parsed.welcome_token) << link;
    ASSERT_EQ(parsed.warnings.size(), 1u) << link;
    EXPECT_EQ(parsed.warnings[0].find("secret"), std::string::npos) << link;
  }
  const std::string long_token(513, 'a');
  EXPECT_FALSE(parse({"quorvel://welcome?token=" + long_token}).welcome_token);
}

TEST(LaunchArguments, UnknownArgumentsAreIgnoredWithAWarning) {
  const auto parsed = parse({"--frobnicate"});
  EXPECT_FALSE(parsed.automation);
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_EQ(parsed.warnings[0], "ignored the unknown argument --frobnicate");
}

}  // namespace
}  // namespace quorvel
