#include "support_native/debug_frame.h"

#include <png.h>

#include <cctype>
#include <cstring>

namespace quorvel::support {

std::string debug_frame_file_name(std::string_view session_id, std::int64_t timestamp_ms) {
  return "os-quorvel-support-frame-" + std::string(session_id) + "-" + std::to_string(timestamp_ms) + ".png";
}

std::filesystem::path debug_frame_path(const std::filesystem::path& folder, std::string_view session_id,
                                       std::int64_t timestamp_ms) {
  // Server ids are UUID-like; anything else (a slash, "..") is replaced so the
  // file always lands in the temporary folder.
  std::string safe_id;
  for (unsigned char c : session_id) safe_id += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  return folder / debug_frame_file_name(safe_id, timestamp_ms);
}

Result<std::filesystem::path> save_debug_frame(const std::filesystem::path& path, std::span<const std::uint8_t> rgba,
                                               PictureSize size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = size.width;
  image.height = size.height;
  image.format = PNG_FORMAT_RGBA;
  // The first frame of a session waits for this picture before it is encoded, so
  // speed counts more than file size: about a fifth of the default's time, a
  // quarter larger.
  image.flags = PNG_IMAGE_FLAG_FAST;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), static_cast<png_int_32>(size.width * 4),
                               nullptr)) {
    std::string reason = image.message[0] ? image.message : "unknown PNG error";
    png_image_free(&image);
    return fail(reason + " (" + path.string() + ")");
  }
  return path;
}

}  // namespace quorvel::support
