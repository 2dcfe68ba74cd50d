#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/testing/test_files.h"
#include "platform/executable_install.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

TEST(ExecutableInstall, SwapsTheFileInOneStepKeepingItsPermissions) {
  const quorvel::testing::TempFolder temp;
  const fs::path& folder = temp.path();
  const auto target = folder / "quorvel";
  std::ofstream(target) << "old version";
  ::chmod(target.c_str(), 0750);
  struct stat before {};
  ::stat(target.c_str(), &before);

  const std::string next = "new version";
  ASSERT_TRUE(replace_executable(target, {reinterpret_cast<const unsigned char*>(next.data()), next.size()}));
  EXPECT_EQ(quorvel::testing::read_text(target), next);
  struct stat after {};
  ::stat(target.c_str(), &after);
  EXPECT_EQ(after.st_mode & 0777, 0750u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place, not rewritten
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A folder the update cannot be written to leaves the installed file alone.
  const auto missing = folder / "gone" / "quorvel";
  const auto refused = replace_executable(missing, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("(2)"), std::string::npos) << refused.error();

  EXPECT_EQ(current_executable().value().filename(), "quorvel_platform_linux_tests");
}

}  // namespace
}  // namespace quorvel::platform
