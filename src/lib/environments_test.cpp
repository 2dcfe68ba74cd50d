/*
 * Exercises the path from file text to page script: what parse_environment_file keeps and the
 * warnings it gives, how read_environment_files merges several files, and what
 * environment_provisioning_script writes. Many cases parse a literal under the source name "f", so
 * their warnings begin with "f:"; only the merge test touches the disk. The script is examined as
 * text and is not run. Several warnings are compared whole, so rewording one in the parser means
 * changing it here.
 */
#include "lib/environments.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/test_files.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(Environments, KeepsHttpsAndLocalHttpAddressesAndIgnoresEverythingElseWithAWarning) {
  // Ten entries, of which three are kept. The refused ones differ in kind: "plain" and "lookalike"
  // fail for http to another machine, "demo" and "staging" for the scheme, "numbers" for not being
  // a string, "query" for its query and "bad name" for the space.
  const auto parsed = parse_environment_file(R"json({
      "local": "http://127.0.0.1:7300/",
      "loopback6": "http://[::1]:7300/",
      "main": "https://api.quorvel.example/",
      "plain": "http://api.quorvel.example/",
      "lookalike": "http://127.0.0.1.quorvel.example/",
      "demo": "file:///etc/passwd",
      "staging": "javascript:alert(1)",
      "bad name": "https://x.example/",
      "numbers": 7300,
      "query": "https://x.example/api?v=1"
    })json",
                                             "/etc/quorvel/environments.json");
  EXPECT_EQ(parsed.addresses, (std::map<std::string, std::string>{{"local", "http://127.0.0.1:7300/"},
                                                                  {"loopback6", "http://[::1]:7300/"},
                                                                  {"main", "https://api.quorvel.example/"}}));
  EXPECT_EQ(parsed.default_environment, std::nullopt);
  ASSERT_EQ(parsed.warnings.size(), 7u);
  // Warnings come in key order, not file order, because the JSON object is walked sorted: "bad
  // name" is 0, "demo" 1, "lookalike" 2, "numbers" 3, "plain" 4, "query" 5 and "staging" 6.
  // Another refused entry above may shift these indices.
  EXPECT_EQ(parsed.warnings[4],
            "/etc/quorvel/environments.json: environment \"plain\" ignored, its address "
            "\"http://api.quorvel.example/\" is plain http: only https is allowed, except to this machine");
  EXPECT_NE(parsed.warnings[2].find("\"lookalike\" ignored"), std::string::npos) << parsed.warnings[2];
  EXPECT_EQ(
      parsed.warnings[1],
      "/etc/quorvel/environments.json: environment \"demo\" ignored, its address \"file:///etc/passwd\" is not an "
      "http(s) address without query or fragment");
  EXPECT_EQ(parse_environment_file("[1]", "f").warnings,
            std::vector<std::string>{"f: ignored, it is not a JSON object"});
}

// Request paths are appended to the stored address, so it always ends in "/".
TEST(Environments, GivesEveryAddressATrailingSlash) {
  const auto parsed = parse_environment_file(
      R"({"main": "https://api.example", "demo": "https://demo.example/v2", "local": "http://127.0.0.1:7300/"})", "f");
  EXPECT_EQ(parsed.addresses, (std::map<std::string, std::string>{{"demo", "https://demo.example/v2/"},
                                                                  {"local", "http://127.0.0.1:7300/"},
                                                                  {"main", "https://api.example/"}}));
  EXPECT_TRUE(parsed.warnings.empty());
}

TEST(Environments, ReadsTheDefaultEnvironmentAndRefusesOneThatIsNotAName) {
  const struct {
    const char* text;
    std::optional<std::string> default_environment;
    std::vector<std::string> warnings;
  } cases[] = {
      {R"({"default": "local", "local": "http://127.0.0.1:7300/"})", "local", {}},
      {R"({"local": "http://127.0.0.1:7300/"})", std::nullopt, {}},
      {R"({"default": "http://127.0.0.1:7300/"})",
       std::nullopt,
       {R"(f: "default" ignored, "http://127.0.0.1:7300/" is not an environment name)"}},
      {R"({"default": 3})", std::nullopt, {R"(f: "default" ignored, 3 is not an environment name)"}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_environment_file(c.text, "f");
    EXPECT_EQ(parsed.default_environment, c.default_environment) << c.text;
    EXPECT_EQ(parsed.warnings, c.warnings) << c.text;
    // The key is reserved, so it must stay out of the environments both when its value is accepted
    // and when it is refused.
    EXPECT_FALSE(parsed.addresses.contains("default")) << c.text;
  }
}

// The support server is one address for all environments, held to the same rules.
TEST(Environments, ReadsTheSupportServerApartFromTheEnvironments) {
  const auto parsed =
      parse_environment_file(R"({"local": "http://127.0.0.1:7300/", "support": "http://127.0.0.1:7301"})", "f");
  EXPECT_EQ(parsed.support_address, "http://127.0.0.1:7301/");
  EXPECT_EQ(parsed.addresses, (std::map<std::string, std::string>{{"local", "http://127.0.0.1:7300/"}}));
  // Refused for the same reason as an environment's address, but the warning says "support"
  // without the word environment in front.
  const auto plain = parse_environment_file(R"({"support": "http://support.example/"})", "f");
  EXPECT_EQ(plain.support_address, std::nullopt);
  EXPECT_EQ(
      plain.warnings,
      std::vector<std::string>{
          R"(f: "support" ignored, its address "http://support.example/" is plain http: only https is allowed, except to this machine)"});
  const auto script = environment_provisioning_script({.support_address = "https://support.example/"});
  EXPECT_NE(script.find(R"("supportServer":"https://support.example/")"), std::string::npos) << script;
}

// The hosted map style with its token and origins; anything doubtful leaves the offline style.
TEST(Environments, ReadsTheMapSettingsAndIgnoresDoubtfulOnesWithAWarning) {
  const struct {
    const char* text;
    std::optional<MapSettings> map;
    // Null stands for no warning at all; a text must be the only one, since the parser stops at
    // the first reason to refuse the map.
    const char* warning;
  } cases[] = {
      {R"({"map": {"style": "https://maps.example/styles/ops.json?fresh=1", "token": "pk.ey-J_1.x2",
                   "origins": ["https://tiles.maps.example/v4/", "https://maps.example", "http://127.0.0.1:9/"]}})",
       MapSettings{.style = "https://maps.example/styles/ops.json?fresh=1",
                   .access_token = "pk.ey-J_1.x2",
                   .origins = {"https://maps.example", "https://tiles.maps.example", "http://127.0.0.1:9"}},
       nullptr},
      {R"({"map": {"style": "https://maps.example/s.json"}})",
       MapSettings{.style = "https://maps.example/s.json", .origins = {"https://maps.example"}}, nullptr},
      {R"({"map": "https://maps.example/s.json"})", std::nullopt,
       R"(f: "map" ignored, it is not an object with "style")"},
      {R"({"map": {"style": "http://maps.example/s.json"}})", std::nullopt,
       R"(f: "map" ignored, its "style" is plain http: only https is allowed, except to this machine)"},
      {R"({"map": {"style": "file:///etc/s.json"}})", std::nullopt,
       R"(f: "map" ignored, its "style" is not an http(s) address)"},
      {R"({"map": {"style": "https://maps.example/s.json", "token": "pk.a&style=evil"}})", std::nullopt,
       R"(f: "map" ignored, its "token" is not a text of letters, digits, '.', '-' and '_')"},
      {R"({"map": {"style": "https://maps.example/s.json", "origins": ["http://tiles.example"]}})", std::nullopt,
       R"(f: "map" ignored, its origin "http://tiles.example" is not an https address (or http to this machine))"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_environment_file(c.text, "f");
    EXPECT_EQ(parsed.map, c.map) << c.text;
    EXPECT_EQ(parsed.warnings, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{}) << c.text;
    EXPECT_TRUE(parsed.addresses.empty()) << c.text;
  }
}

// A map setting removed from the installation's file leaves no stale style in page storage.
TEST(Environments, WritesTheMapSettingsIntoPageStorageOrRemovesThem) {
  const auto with_map = environment_provisioning_script(
      {.map = MapSettings{
           .style = "https://maps.example/s.json", .access_token = "pk.a", .origins = {"https://maps.example"}}});
  // The expected keys are alphabetical because the JSON object sorts them. The origins carry
  // escaped quotes, since the list is stored as a JSON text inside a JSON string.
  EXPECT_NE(
      with_map.find(
          R"("mapAccessToken":"pk.a","mapOrigins":"[\"https://maps.example\"]","mapStyle":"https://maps.example/s.json")"),
      std::string::npos)
      << with_map;
  const auto without = environment_provisioning_script({});
  EXPECT_NE(without.find("const mapEntries = null;"), std::string::npos) << without;
  // The removal call is in the script with or without a map; the null checked above is what
  // selects it when the script runs.
  EXPECT_NE(without.find("localStorage.removeItem(key)"), std::string::npos) << without;
}

TEST(Environments, LetsTheUsersFileOverrideTheSystemOne) {
  const testing::TempFolder temp;
  const fs::path& folder = temp.path();
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(folder / "system.json")
      << R"({"main": "https://api.example/", "local": "http://127.0.0.1:1/", "default": "main"})";
  std::ofstream(folder / "user.json")
      << R"({"local": "http://127.0.0.1:7300/", "default": "local", "support": "http://127.0.0.1:7301/"})";
  std::ofstream(folder / "other.json") << R"({"demo": "https://demo.example/"})";
  // The missing file sits in the middle, which shows that it is skipped without stopping the files
  // after it.
  const auto merged = read_environment_files(
      {folder / "system.json", folder / "missing.json", folder / "user.json", folder / "other.json"});
  // Here "local" has the user file's address, "main" survives from the system file because the
  // user file does not mention it, and "demo" comes from the last file.
  EXPECT_EQ(merged.addresses, (std::map<std::string, std::string>{{"demo", "https://demo.example/"},
                                                                  {"local", "http://127.0.0.1:7300/"},
                                                                  {"main", "https://api.example/"}}));
  // A later file without a default keeps the earlier one's.
  EXPECT_EQ(merged.default_environment, "local");
  EXPECT_EQ(merged.support_address, "http://127.0.0.1:7301/");
  EXPECT_TRUE(merged.warnings.empty());
}

TEST(Environments, WritesTheAddressesIntoPageStorageAsClientApiKeys) {
  // The address is put in the struct directly, without the parser, and holds a quote that must
  // come out escaped so that it does not end the script's string early.
  const auto script = environment_provisioning_script({.addresses = {{"local", "http://127.0.0.1:7300/\"</script>"}}});
  EXPECT_NE(script.find(R"({"localClientApi":"http://127.0.0.1:7300/\"</script>"})"), std::string::npos) << script;
  EXPECT_NE(script.find("localStorage.setItem(key, value)"), std::string::npos);
  // With no default the script gets the bare word null, not a quoted string, and its comparison
  // with null then skips storing systemEnv.
  EXPECT_NE(script.find("const defaultEnvironment = null;"), std::string::npos) << script;
  // Whether a stored choice stays is the desktop suite's to show (foundation-session.spec.ts).
  const auto with_default = environment_provisioning_script({.default_environment = "local"});
  EXPECT_NE(with_default.find(R"(const defaultEnvironment = "local";)"), std::string::npos) << with_default;
}

}  // namespace
}  // namespace quorvel
