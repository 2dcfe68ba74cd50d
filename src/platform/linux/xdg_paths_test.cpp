/*
 * Checks how the user folders follow from the environment and the password database, and which
 * modes private folders end up with. The path tests change the process's real environment through
 * scoped guards, which put the old values back in reverse order, so a later guard may override an
 * earlier one within a test. The folder test works on real files in a temporary folder and reads
 * the modes back from disk.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "base/testing/test_files.h"
#include "platform/user_paths.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

// Keeps the permission bits only. A failed stat leaves the zeroed struct, so the result is 0 and a
// comparison with 0700 fails.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Sets or unsets a variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before the change below, because setenv or unsetenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable was unset, which differs from set but empty.
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Not copied, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserPaths, WithoutHomeTheHomeComesFromThePasswordDatabaseNotTmp) {
  const ScopedVariable home("HOME", nullptr), data("XDG_DATA_HOME", nullptr), cache("XDG_CACHE_HOME", nullptr);
  const fs::path account_home = ::getpwuid(::getuid())->pw_dir;
  EXPECT_EQ(user_data_dir(), account_home / ".local/share/com.brenmark.quorvel");
  EXPECT_EQ(user_cache_dir(), account_home / ".cache/com.brenmark.quorvel");
  // Overrides the first HOME guard: a relative value must count as no value at all.
  const ScopedVariable relative("HOME", "relative/home");
  EXPECT_EQ(user_data_dir(), account_home / ".local/share/com.brenmark.quorvel");
}

TEST(UserPaths, TheRuntimeFolderFallsBackToTheCacheFolder) {
  // These paths need not exist, since the functions only put names together.
  const ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/1234"), cache("XDG_CACHE_HOME", "/home/u/.cache");
  EXPECT_EQ(user_runtime_dir(), "/run/user/1234/com.brenmark.quorvel");
  const ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(user_runtime_dir(), "/home/u/.cache/com.brenmark.quorvel");
  const ScopedVariable relative("XDG_RUNTIME_DIR", "run");
  EXPECT_EQ(user_runtime_dir(), "/home/u/.cache/com.brenmark.quorvel");
}

TEST(UserPaths, OurFoldersAreTheUsersAlone) {
  const quorvel::testing::TempFolder temp;
  const auto folder = temp.path() / "share" / "com.brenmark.quorvel";
  // Neither "share" nor the folder below it exists yet, so both are created with 0700.
  ASSERT_TRUE(create_private_folder(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder.parent_path()), 0700u);

  // Made by an older version, or by WebKit, with the default mode.
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(create_private_folder(folder));
  EXPECT_EQ(mode_of(folder), 0700u);

  // A folder in the way of a file fails with the reason.
  const auto blocked = temp.path() / "file";
  // The temporary stream closes at the end of this statement, which leaves a plain file at the
  // path.
  std::ofstream(blocked) << "x";
  // mkdir on "file" reports EEXIST and is passed over; "file/sub" then fails because its parent is
  // no folder.
  const auto refused = create_private_folder(blocked / "sub");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("cannot create"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace quorvel::platform
