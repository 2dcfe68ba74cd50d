#include "lib/environments.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lib/testing/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(Environments, KeepsHttpAddressesAndIgnoresEverythingElseWithAWarning) {
  const auto parsed = parse_environment_file(R"json({
      "local": "http://127.0.0.1:7300/",
      "main": "https://api.quorvel.example/",
      "demo": "file:///etc/passwd",
      "staging": "javascript:alert(1)",
      "bad name": "https://x.example/",
      "numbers": 7300
    })json",
                                             "/etc/quorvel/environments.json");
  EXPECT_EQ(parsed.addresses, (std::map<std::string, std::string>{{"local", "http://127.0.0.1:7300/"},
                                                                  {"main", "https://api.quorvel.example/"}}));
  ASSERT_EQ(parsed.warnings.size(), 4u);
  EXPECT_EQ(
      parsed.warnings[1],
      "/etc/quorvel/environments.json: environment \"demo\" ignored, its address \"file:///etc/passwd\" is not an "
      "http(s) address");
  EXPECT_EQ(parse_environment_file("[1]", "f").warnings,
            std::vector<std::string>{"f: ignored, it is not a JSON object"});
}

TEST(Environments, LetsTheUsersFileOverrideTheSystemOne) {
  const testing::TempFolder temp;
  const fs::path& folder = temp.path();
  std::ofstream(folder / "system.json") << R"({"main": "https://api.example/", "local": "http://127.0.0.1:1/"})";
  std::ofstream(folder / "user.json") << R"({"local": "http://127.0.0.1:7300/"})";
  const auto merged = read_environment_files({folder / "system.json", folder / "missing.json", folder / "user.json"});
  EXPECT_EQ(merged.addresses, (std::map<std::string, std::string>{{"local", "http://127.0.0.1:7300/"},
                                                                  {"main", "https://api.example/"}}));
  EXPECT_TRUE(merged.warnings.empty());
}

TEST(Environments, WritesTheAddressesIntoPageStorageAsClientApiKeys) {
  const auto script = environment_provisioning_script({{"local", "http://127.0.0.1:7300/\"</script>"}});
  EXPECT_NE(script.find(R"({"localClientApi":"http://127.0.0.1:7300/\"</script>"})"), std::string::npos) << script;
  EXPECT_NE(script.find("localStorage.setItem(key, value)"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
