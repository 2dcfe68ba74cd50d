#pragma once
// Installing a new version of the running executable.
#include <filesystem>
#include <span>

#include "base/result.h"

namespace quorvel::platform {

// The file this process was started from.
Result<std::filesystem::path> current_executable();

// Writes `contents` beside `target` and renames it over `target` in one step,
// keeping the target's permissions. A failure before the rename leaves `target` as it was.
Outcome replace_executable(const std::filesystem::path& target, std::span<const unsigned char> contents);

}  // namespace quorvel::platform
