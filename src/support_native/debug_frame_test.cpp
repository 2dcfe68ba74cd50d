#include "support_native/debug_frame.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace quorvel::support {
namespace {

TEST(DebugFramePath, NamesTheFileAfterSessionAndTimeInsideTheFolder) {
  EXPECT_EQ(debug_frame_path("/tmp", "3f2a-99", 1700000000123).string(),
            "/tmp/os-quorvel-support-frame-3f2a-99-1700000000123.png");
  // An id from the server cannot lead the file out of the folder.
  EXPECT_EQ(debug_frame_path("/tmp", "../../etc/x", 5).string(), "/tmp/os-quorvel-support-frame-______etc_x-5.png");
}

TEST(SaveDebugFrame, WritesRgbaRowsTopToBottom) {
  const auto path = std::filesystem::temp_directory_path() / "quorvel-debug-frame-test.png";
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};
  auto saved = save_debug_frame(path, rgba, {2, 2});
  ASSERT_TRUE(saved) << saved.error();

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(read, rgba);
  std::filesystem::remove(path);

  auto failed = save_debug_frame("/nonexistent-folder/x.png", rgba, {2, 2});
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace quorvel::support
