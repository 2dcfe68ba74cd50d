/*
 * Exercises the install on small text files and on a real running process. The first two tests
 * replace a file and look at its mode, its inode and what else lies in the folder. The last one
 * starts a program from a copied binary, replaces that binary and checks that the old process is
 * told to restart.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // Exactly one entry means the atomic write left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A folder the update cannot be written to leaves the installed file alone.
  const auto missing = folder / "gone" / "quorvel";
  // The target's status is read first, so this fails before anything is cleaned up or written; the
  // 2 looked for below is ENOENT.
  const auto refused = replace_executable(missing, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("(2)"), std::string::npos) << refused.error();

  // This is the test program's own file name, so renaming its build target breaks the check.
  EXPECT_EQ(current_executable().value().filename(), "quorvel_platform_linux_tests");
}

// The span borrows the text. A temporary string passed here lives until the end of the calling
// statement, which is long enough for a direct call but not for keeping the span.
std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(ExecutableInstall, RemovesLeftoversOfInterruptedInstallsFirst) {
  const quorvel::testing::TempFolder temp;
  const auto target = temp.path() / "quorvel";
  std::ofstream(target) << "old version";
  // A process that has ended, for a leftover whose owner is gone.
  pid_t ended = 0;
  char true_path[] = "/bin/true";
  char* no_arguments[] = {true_path, nullptr};
  // The child must also be waited for: until it is reaped, kill(pid, 0) still finds it and its
  // leftover would be kept.
  ASSERT_EQ(::posix_spawn(&ended, true_path, nullptr, nullptr, no_arguments, environ), 0);
  ::waitpid(ended, nullptr, 0);
  // A file with this process's own PID counts as a leftover too, because the install about to run
  // has not created its own yet.
  const std::vector<std::string> leftovers = {"quorvel.new-" + std::to_string(::getpid()),
                                              "quorvel.new-" + std::to_string(ended)};
  for (const auto& name : leftovers) std::ofstream(temp.path() / name) << "half an update";
  // The parent is alive while the test runs, so the process check does not report ESRCH and its
  // file stays.
  const auto running = "quorvel.new-" + std::to_string(::getppid());  // another install under way
  std::ofstream(temp.path() / running) << "another install";

  const auto installed = replace_executable(target, bytes_of("new version"));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(quorvel::testing::read_text(target), "new version");
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(temp.path() / name)) << name;
  EXPECT_TRUE(fs::exists(temp.path() / running));
}

TEST(ExecutableInstall, RefusesWhenTheRunningExecutableWasReplacedSinceItStarted) {
  const quorvel::testing::TempFolder temp;
  const auto binary = temp.path() / "quorvel";
  // A copy is run so that its file can be replaced; sleeping 30 seconds keeps the process alive
  // through the checks.
  fs::copy_file("/bin/sleep", binary);
  std::string binary_text = binary.string();
  char duration[] = "30";
  char* arguments[] = {binary_text.data(), duration, nullptr};
  pid_t old_process = 0;
  ASSERT_EQ(::posix_spawn(&old_process, binary.c_str(), nullptr, nullptr, arguments, environ), 0);
  const fs::path exe_link = "/proc/" + std::to_string(old_process) + "/exe";
  // The exec may not have happened yet right after the spawn.
  for (int tries = 0; tries < 200 && fs::read_symlink(exe_link) != binary; ++tries) ::usleep(10'000);
  // The wait above ends after at most 200 × 10 ms = 2 seconds, so a failed start shows up here and
  // does not hang the test.
  EXPECT_EQ(executable_behind(exe_link).value(), binary);

  // A newer process installs an update; the old one must not put its own over it.
  ASSERT_TRUE(replace_executable(binary, bytes_of("newer version")));
  // The rename removed the directory entry of the running image, so the kernel adds " (deleted)"
  // to the link's target.
  EXPECT_EQ(executable_behind(exe_link).error(),
            "the installed executable was replaced after this process started: restart the app to update");
  ::kill(old_process, SIGKILL);
  ::waitpid(old_process, nullptr, 0);
}

}  // namespace
}  // namespace quorvel::platform
