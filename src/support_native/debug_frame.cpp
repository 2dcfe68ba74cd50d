#include "support_native/debug_frame.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/os_error.h"

namespace quorvel::support {

namespace {

constexpr std::string_view kPrefix = "os-quorvel-support-frame-";
constexpr std::string_view kSuffix = ".png";

// The time stamp of a debug picture's file name; nothing for any other file.
std::optional<std::int64_t> debug_frame_time(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name.remove_suffix(kSuffix.size());
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
  std::int64_t time = 0;
  for (char c : name.substr(dash + 1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    time = time * 10 + (c - '0');
  }
  return time;
}

}  // namespace

std::string debug_frame_file_name(std::string_view session_id, std::int64_t timestamp_ms) {
  return std::string(kPrefix) + std::string(session_id) + "-" + std::to_string(timestamp_ms) + std::string(kSuffix);
}

std::filesystem::path debug_frame_path(const std::filesystem::path& folder, std::string_view session_id,
                                       std::int64_t timestamp_ms) {
  // Server ids are UUID-like; anything else (a slash, "..") is replaced so the
  // file always lands in the folder.
  std::string safe_id;
  for (unsigned char c : session_id) safe_id += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  return folder / debug_frame_file_name(safe_id, timestamp_ms);
}

Result<std::filesystem::path> save_debug_frame(const std::filesystem::path& path, std::span<const std::uint8_t> rgba,
                                               PictureSize size) {
  // A new file only: O_EXCL refuses anything already there, O_NOFOLLOW a link in its place.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return fail(os_error("cannot create " + path.string()));
  FILE* file = ::fdopen(descriptor, "wb");
  if (!file) {
    const auto error = os_error("cannot write " + path.string());
    ::close(descriptor);
    ::unlink(path.c_str());
    return fail(error);
  }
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
  const bool written =
      png_image_write_to_stdio(&image, file, 0, rgba.data(), static_cast<png_int_32>(size.width * 4), nullptr) != 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::string reason = !written && image.message[0] ? image.message : "cannot write the PNG";
    png_image_free(&image);
    ::unlink(path.c_str());
    return fail(reason + " (" + path.string() + ")");
  }
  return path;
}

void keep_newest_debug_frames(const std::filesystem::path& folder, std::size_t keep) {
  std::vector<std::pair<std::int64_t, std::filesystem::path>> frames;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const auto time = debug_frame_time(entry.path().filename().string());
    if (time && entry.symlink_status(error).type() == std::filesystem::file_type::regular)
      frames.emplace_back(*time, entry.path());
  }
  if (frames.size() <= keep) return;
  std::sort(frames.begin(), frames.end());
  for (std::size_t i = 0; i + keep < frames.size(); ++i) std::filesystem::remove(frames[i].second, error);
}

}  // namespace quorvel::support
