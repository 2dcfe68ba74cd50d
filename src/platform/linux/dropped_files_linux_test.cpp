/*
 * Runs read_dropped_files on real files in a temporary folder, then checks the JSON payload and
 * the address conversion on values built in memory. The reading tests look at both halves of a
 * FileDrop, since a refused path must not stop the ones after it. Limits are passed in small where
 * a test needs to reach them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/base64.h"
#include "base/testing/test_files.h"
#include "platform/file_drop.h"
#include "platform/linux/file_drop_target.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the content is written out before
// the code under test opens the file.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(DroppedFiles, ReadsRegularFilesWithNameTypeAndContent) {
  const quorvel::testing::TempFolder temp;
  write(temp.path() / "quarterly report.txt", "Q3 figures\n");
  // The explicit length of 6 keeps the zero byte and the one after it; without it the string would
  // end at "%PDF".
  write(temp.path() / "scan.pdf", std::string("%PDF\0\xff", 6));
  // An empty file is accepted, and an extension the type guess is unsure about falls back to
  // application/octet-stream.
  write(temp.path() / "notes.unknownext", "");

  const auto drop = read_dropped_files(
      {temp.path() / "quarterly report.txt", temp.path() / "scan.pdf", temp.path() / "notes.unknownext"});
  ASSERT_TRUE(drop.refused.empty());
  ASSERT_EQ(drop.files.size(), 3u);
  EXPECT_EQ(drop.files[0].name, "quarterly report.txt");
  EXPECT_EQ(drop.files[0].type, "text/plain");
  EXPECT_EQ(drop.files[0].bytes, "Q3 figures\n");
  // The bound tells milliseconds from seconds: a current time in seconds is near 1.7 billion and
  // would fail.
  EXPECT_GT(drop.files[0].last_modified_ms, 1'600'000'000'000);
  EXPECT_EQ(drop.files[1].type, "application/pdf");
  EXPECT_EQ(drop.files[1].bytes, std::string("%PDF\0\xff", 6));
  EXPECT_EQ(drop.files[2].type, "application/octet-stream");
  EXPECT_EQ(drop.files[2].bytes, "");
}

TEST(DroppedFiles, RefusesWhatIsNotARegularFileAndKeepsTheRest) {
  const quorvel::testing::TempFolder temp;
  const auto& dir = temp.path();
  // The link's target is a readable regular file, so the refusal can only come from the link
  // itself.
  write(dir / "secret.txt", "not through a link");
  fs::create_symlink(dir / "secret.txt", dir / "link.txt");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening must not wait for a writer
  write(dir / "kept.txt", "kept");

  const auto drop =
      read_dropped_files({dir / "link.txt", dir / "folder", dir / "pipe", dir / "missing.txt", dir / "kept.txt"});
  ASSERT_EQ(drop.files.size(), 1u);
  EXPECT_EQ(drop.files[0].name, "kept.txt");
  ASSERT_EQ(drop.refused.size(), 4u);
  EXPECT_EQ(drop.refused[0].name, "link.txt");
  EXPECT_EQ(drop.refused[0].reason, "a symbolic link, not a file");
  EXPECT_EQ(drop.refused[1].reason, "not a regular file");
  EXPECT_EQ(drop.refused[2].reason, "not a regular file");
  EXPECT_EQ(drop.refused[3].name, "missing.txt");
  EXPECT_EQ(drop.refused[3].reason, "cannot be opened: No such file or directory (2)");
}

TEST(DroppedFiles, HoldsTheByteAndFileLimitsOverTheWholeDrop) {
  const quorvel::testing::TempFolder temp;
  const auto& dir = temp.path();
  constexpr std::size_t kKiB = 1024;
  write(dir / "a", std::string(600 * kKiB, 'a'));
  write(dir / "b", std::string(600 * kKiB, 'b'));  // a and b together pass 1 MiB
  // 600 + 424 = 1024 KiB passes because only a sum above the budget is refused. The refused b uses
  // up none of it, which leaves room for c.
  write(dir / "c", std::string(424 * kKiB, 'c'));  // fills the MiB exactly after a
  write(dir / "d", "d");

  const auto drop = read_dropped_files({dir / "a", dir / "b", dir / "c"}, 1024 * kKiB, 10);
  ASSERT_EQ(drop.files.size(), 2u);
  EXPECT_EQ(drop.files[0].name, "a");
  EXPECT_EQ(drop.files[1].name, "c");
  ASSERT_EQ(drop.refused.size(), 1u);
  EXPECT_EQ(drop.refused[0].name, "b");
  EXPECT_EQ(drop.refused[0].reason, "the files of one drop may hold at most 1 MiB");

  // d and c take both places, so a is refused by count before it is opened.
  const auto counted = read_dropped_files({dir / "d", dir / "c", dir / "a"}, kMaxDropBytes, 2);
  ASSERT_EQ(counted.files.size(), 2u);
  ASSERT_EQ(counted.refused.size(), 1u);
  EXPECT_EQ(counted.refused[0].name, "a");
  EXPECT_EQ(counted.refused[0].reason, "one drop may carry at most 2 files");
}

TEST(DroppedFiles, PayloadCarriesTheContentAsBase64) {
  // One, two and three input bytes cover every padding length; the last case has a zero byte and
  // yields both '/' and '+'.
  for (const auto& [bytes, text] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xff\xfe", 3), "AP/+"}})
    EXPECT_EQ(base64_encode(bytes), text);

  const FileDrop drop{{{"a.txt", "text/plain", 1700000000000, "hi"}}, {{"big.iso", "too large"}}};
  EXPECT_EQ(file_drop_payload(drop).dump(),
            R"({"files":[{"name":"a.txt","type":"text/plain","lastModified":1700000000000,"data":"aGk="}],)"
            R"("refused":[{"name":"big.iso","reason":"too large"}]})");
  // Without a drop point, as above, the payload has no x and y keys at all.
  EXPECT_EQ(file_drop_payload(FileDrop{}, DropPoint{635, 400}).dump(), R"({"files":[],"refused":[],"x":635,"y":400})");
}

TEST(DroppedFiles, OnlyLocalFileAddressesBecomePaths) {
  // The percent escape is decoded and "localhost" counts as this machine; the web address, the
  // other host and the malformed text are dropped silently.
  const auto paths =
      gtk::local_paths_from_uris({"file:///home/me/quarterly%20report.txt", "https://example.test/a.txt",
                                  "file://fileserver/share/b.txt", "file://localhost/tmp/c.txt", "not a uri"});
  EXPECT_EQ(paths, (std::vector<fs::path>{"/home/me/quarterly report.txt", "/tmp/c.txt"}));
}

}  // namespace
}  // namespace quorvel::platform
