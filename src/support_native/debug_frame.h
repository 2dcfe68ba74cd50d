#pragma once
// The debug picture of a captured frame: a PNG in the user's temporary folder that
// support staff can ask for to see exactly what the capture read.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/result.h"
#include "support_native/picture_scaling.h"

namespace quorvel::support {

// "os-quorvel-support-frame-{sessionId}-{timestampMs}.png"
std::string debug_frame_file_name(std::string_view session_id, std::int64_t timestamp_ms);

// The session id comes from the support server; only a plain file name may come of it.
std::filesystem::path debug_frame_path(const std::filesystem::path& folder, std::string_view session_id,
                                       std::int64_t timestamp_ms);

// Writes 8-bit RGBA rows, top to bottom; the full path on success.
Result<std::filesystem::path> save_debug_frame(const std::filesystem::path& path, std::span<const std::uint8_t> rgba,
                                               PictureSize size);

}  // namespace quorvel::support
