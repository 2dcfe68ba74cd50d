/*
 * Checks how the command line becomes the automation switch, the welcome token and the warnings,
 * and how the token ends up in the entry page's query. The refusals also check the wording of the
 * warnings, since these must not show what was passed.
 */
#include "lib/launch_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// The parser copies what it keeps into strings, so the arguments need to live only for the call.
LaunchArguments parse(std::vector<std::string_view> arguments) { return parse_launch_arguments(arguments); }

TEST(LaunchArguments, WelcomeLinkBecomesTheEntryPageQuery) {
  const auto parsed = parse({"--automation", "quorvel://welcome?token=Ab-9_x.~"});
  EXPECT_TRUE(parsed.automation);
  EXPECT_EQ(parsed.welcome_token, "Ab-9_x.~");
  EXPECT_TRUE(parsed.warnings.empty());
  EXPECT_EQ(entry_page_query(parsed), "welcome=Ab-9_x.~");
  EXPECT_EQ(entry_page_query(parse({})), "");
  // Schemes and hosts do not depend on case; the token does.
  for (const std::string_view link : {"QUORVEL://welcome?token=Ab-9_x.~", "Quorvel://Welcome?token=Ab-9_x.~"}) {
    const auto upper = parse({link});
    EXPECT_EQ(upper.welcome_token, "Ab-9_x.~") << link;
    EXPECT_TRUE(upper.warnings.empty()) << link;
  }
}

TEST(LaunchArguments, MalformedLinksAreIgnoredWithoutRepeatingTheToken) {
  // These all begin with the scheme, so they get the link warning rather than the numbered one.
  // The space, "&" and "#" are outside the token's characters, and one such character refuses the
  // whole link instead of cutting the token short.
  for (const std::string_view link :
       {"quorvel://welcome?token=", "quorvel://welcome?token=se cret", "quorvel://welcome?token=secret&next=evil",
        "quorvel://other?token=secret", "quorvel://welcome?token=secret#x"}) {
    const auto parsed = parse({link});
    EXPECT_FALSE(parsed.welcome_token) << link;
    ASSERT_EQ(parsed.warnings.size(), 1u) << link;
    EXPECT_EQ(parsed.warnings[0].find("secret"), std::string::npos) << link;
  }
  // One character over the limit of 512.
  const std::string long_token(513, 'a');
  EXPECT_FALSE(parse({"quorvel://welcome?token=" + long_token}).welcome_token);
}

TEST(LaunchArguments, UnknownArgumentsAreIgnoredWithAWarningThatNeverRepeatsThem) {
  // Positions count from 1 and include accepted arguments, so "--frobnicate" is argument 2. The
  // third has the scheme but only one slash, and gets the link warning. The last has no scheme at
  // all and is reported just by its length, 14 + 16 = 30.
  const auto parsed = parse({"--automation", "--frobnicate", "QUORVEL:/welcome?token=secret0123456789",
                             "\x1b]0;owned\x07\x1b[2J", "welcome?token=secret0123456789"});
  EXPECT_TRUE(parsed.automation);
  EXPECT_EQ(parsed.warnings, (std::vector<std::string>{
                                 "ignored unknown argument 2 (12 characters)",
                                 "ignored a link that is not quorvel://welcome?token=TOKEN",
                                 "ignored unknown argument 4 (14 characters)",
                                 "ignored unknown argument 5 (30 characters)",
                             }));
}

}  // namespace
}  // namespace quorvel
