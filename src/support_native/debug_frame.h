#pragma once
// The debug picture of a captured frame: a PNG that support staff can ask for to see
// exactly what the capture read. It shows the user's whole window, so it goes to a
// folder of the user's alone, is readable by the user only, and only the newest few
// are kept.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/result.h"
#include "support_native/picture_scaling.h"

namespace quorvel::support {

// How many debug pictures a folder keeps; older ones are removed.
inline constexpr std::size_t kKeptDebugFrames = 5;

// "os-quorvel-support-frame-{sessionId}-{timestampMs}.png"
std::string debug_frame_file_name(std::string_view session_id, std::int64_t timestamp_ms);

// The session id comes from the support server; only a plain file name may come of it.
std::filesystem::path debug_frame_path(const std::filesystem::path& folder, std::string_view session_id,
                                       std::int64_t timestamp_ms);

// Writes 8-bit RGBA rows, top to bottom, into a new file (mode 0600) at `path`: a file
// or a link already there is an error, never written through. The full path on success.
Result<std::filesystem::path> save_debug_frame(const std::filesystem::path& path, std::span<const std::uint8_t> rgba,
                                               PictureSize size);

// Removes the debug pictures of `folder` but the `keep` newest (by their time stamp).
void keep_newest_debug_frames(const std::filesystem::path& folder, std::size_t keep);

}  // namespace quorvel::support
