/*
 * The tests write into a TempFolder and then look at the disk itself: the contents read back, the
 * permission bits, and the number of entries, which gives away a temporary left behind. Failures
 * come from real obstacles, such as a folder in the target's place or a missing parent. The link
 * test rebuilds the temporary's name by hand, so it has to change together with the naming in
 * write_file_atomically.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/testing/test_files.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Views the text's own storage, so the text must outlive the span.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // Drops the file type bits, so a regular file's 0100600 compares equal to 0600.
  return status.st_mode & 07777;
}

TEST(AtomicFile, WritesNewAndExistingFilesWithExactlyTheGivenPermissions) {
  const testing::TempFolder temp;
  const auto target = temp.path() / "file";
  // Permissions hold whatever the process's umask is.
  const mode_t old_mask = ::umask(077);
  struct Case {
    std::string contents;
    mode_t mode;
  };
  // Under the mask 077, open() alone would turn 0750 into 0700 and 0644 into 0600; those cases
  // pass only because the mode is set again afterwards. The empty contents also show that nothing
  // of the longer file before them remains.
  for (const auto& [contents, mode] : {Case{"first", 0600}, Case{"second, longer", 0750}, Case{"", 0644}}) {
    ASSERT_TRUE(write_file_atomically(target, bytes_of(contents), mode)) << contents;
    EXPECT_EQ(testing::read_text(target), contents);
    EXPECT_EQ(mode_of(target), mode) << contents;
    EXPECT_EQ(entries_in(temp.path()), 1u) << "no temporary stays behind";
  }
  ::umask(old_mask);
}

TEST(AtomicFile, ReplacesTheFileByRenameSoOpenReadersKeepTheOldContents) {
  const testing::TempFolder temp;
  const auto target = temp.path() / "file";
  std::ofstream(target) << "old";
  // Opened before the replacement but read after it: the stream still holds the old file, whereas
  // overwriting in place would have shown it the new text.
  std::ifstream reader(target);
  ASSERT_TRUE(write_file_atomically(target, bytes_of("new"), 0600));
  std::string seen;
  reader >> seen;
  EXPECT_EQ(seen, "old");
  EXPECT_EQ(testing::read_text(target), "new");
}

TEST(AtomicFile, AFailureLeavesTheTargetAndNoTemporary) {
  const testing::TempFolder temp;
  // A folder in the target's place: the rename fails after the temporary was written.
  const auto folder_target = temp.path() / "occupied";
  fs::create_directories(folder_target / "inside");
  const auto refused = write_file_atomically(folder_target, bytes_of("x"), 0600);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("cannot replace"), std::string::npos) << refused.error();
  EXPECT_TRUE(fs::is_directory(folder_target / "inside"));
  // The one entry is "occupied" itself.
  EXPECT_EQ(entries_in(temp.path()), 1u);

  // A missing folder: nothing can be created; the system's code is in the text.
  const auto missing = write_file_atomically(temp.path() / "gone" / "file", bytes_of("x"), 0600);
  ASSERT_FALSE(missing);
  // 2 is ENOENT, in the parentheses that the default wording, os_error, puts round the code.
  EXPECT_NE(missing.error().find("(2)"), std::string::npos) << missing.error();
}

TEST(AtomicFile, WritesPiecesInOrderAndWordsFailuresAsAsked) {
  const testing::TempFolder temp;
  const auto target = temp.path() / "file";
  // The empty piece in the middle must neither end the writing early nor count as a failure.
  const std::span<const unsigned char> pieces[] = {bytes_of("one, "), bytes_of(""), bytes_of("two")};
  ASSERT_TRUE(write_file_atomically(target, pieces, 0600, page_os_error));
  EXPECT_EQ(testing::read_text(target), "one, two");

  const auto missing = write_file_atomically(temp.path() / "gone" / "file", pieces, 0600, page_os_error);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().ends_with(": No such file or directory (os error 2)")) << missing.error();
}

TEST(AtomicFile, ALinkPlantedWhereTheTemporaryGoesIsNotFollowed) {
  const testing::TempFolder temp;
  const auto target = temp.path() / "file";
  const auto elsewhere = temp.path() / "elsewhere";
  std::ofstream(elsewhere) << "untouched";
  // Following this link would put "secret" into `elsewhere`. The unlink before the open removes
  // the link itself, not the file it points to.
  fs::create_symlink(elsewhere, target.string() + ".new-" + std::to_string(::getpid()));
  ASSERT_TRUE(write_file_atomically(target, bytes_of("secret"), 0600));
  EXPECT_EQ(testing::read_text(elsewhere), "untouched");
  EXPECT_EQ(testing::read_text(target), "secret");
}

}  // namespace
}  // namespace quorvel
