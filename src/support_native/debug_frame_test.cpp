/*
 * Checks the naming, writing and pruning of debug pictures against real files in a temporary
 * folder. Written pictures are read back through libpng, so the pixels are compared and not the
 * compressed bytes. The refusal and pruning tests look at what is left on disk afterwards.
 */
#include "support_native/debug_frame.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/testing/test_files.h"

namespace quorvel::support {
namespace {

// Only paths are composed here, nothing is written to /tmp. In the second id each dot and slash
// turns into an underscore, so the six characters of "../../" give six underscores.
TEST(DebugFramePath, NamesTheFileAfterSessionAndTimeInsideTheFolder) {
  EXPECT_EQ(debug_frame_path("/tmp", "3f2a-99", 1700000000123).string(),
            "/tmp/os-quorvel-support-frame-3f2a-99-1700000000123.png");
  // An id from the server cannot lead the file out of the folder.
  EXPECT_EQ(debug_frame_path("/tmp", "../../etc/x", 5).string(), "/tmp/os-quorvel-support-frame-______etc_x-5.png");
}

// Four RGBA pixels for a 2x2 picture: red and green above, blue and a near-black below. All
// differ, so swapped rows, columns or channels would show.
const std::vector<std::uint8_t> kPicture = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};

TEST(SaveDebugFrame, WritesRgbaRowsTopToBottomIntoAFileOnlyTheUserCanRead) {
  const testing::TempFolder folder;
  const auto path = folder.path() / "os-quorvel-support-frame-s-1.png";
  const auto& rgba = kPicture;
  auto saved = save_debug_frame(path, rgba, {2, 2});
  ASSERT_TRUE(saved) << saved.error();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Must be set before the buffer is sized, as PNG_IMAGE_SIZE depends on the format: 2 x 2 pixels
  // of 4 bytes make 16.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(read, rgba);

  // A missing parent folder is an error; it is not created on the way.
  auto failed = save_debug_frame("/nonexistent-folder/x.png", rgba, {2, 2});
  EXPECT_FALSE(failed);
}

// Another local user could otherwise plant a link where the picture will go, and have
// the user's window written into a file of theirs, or over one of the user's.
TEST(SaveDebugFrame, NeverWritesThroughALinkOrOverAFileAlreadyThere) {
  const testing::TempFolder folder;
  const auto target = folder.path() / "target";
  std::ofstream(target) << "kept";
  const auto link = folder.path() / "os-quorvel-support-frame-s-1-5.png";
  std::filesystem::create_symlink(target, link);
  // The link comes first and the plain file second; both exist, so opening them as new files must
  // fail.
  for (const auto& path : {link, target}) {
    auto saved = save_debug_frame(path, kPicture, {2, 2});
    ASSERT_FALSE(saved) << path;
    EXPECT_TRUE(saved.error().starts_with("cannot create " + path.string())) << saved.error();
  }
  // The link points at this file, so one read covers both attempts.
  EXPECT_EQ(testing::read_text(target), "kept");
}

// The stamps compare as numbers: of 5, 90, 100 and 1000 the last two stay, whatever their session
// id, while as text "90" would come after "1000". "notes.txt" lacks the prefix and "x" is no
// number, so neither counts as a picture.
TEST(KeepNewestDebugFrames, RemovesAllButTheNewestPicturesAndNothingElse) {
  const testing::TempFolder folder;
  for (const char* name : {"os-quorvel-support-frame-a-100.png", "os-quorvel-support-frame-b-90.png",
                           "os-quorvel-support-frame-a-1000.png", "os-quorvel-support-frame-c-5.png", "notes.txt",
                           "os-quorvel-support-frame-x.png"})
    std::ofstream(folder.path() / name) << "x";
  keep_newest_debug_frames(folder.path(), 2);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    left.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "os-quorvel-support-frame-a-100.png",
                                            "os-quorvel-support-frame-a-1000.png", "os-quorvel-support-frame-x.png"}));
}

}  // namespace
}  // namespace quorvel::support
