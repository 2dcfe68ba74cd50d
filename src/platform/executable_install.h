#pragma once
// Installing a new version of the running executable.
#include <filesystem>
#include <span>

#include "base/result.h"

namespace quorvel::platform {

// The file this process was started from; a failure when that file has been replaced
// since (a newer version is installed there).
Result<std::filesystem::path> current_executable();
// The same for the process whose /proc/<pid>/exe is `exe_link`.
Result<std::filesystem::path> executable_behind(const std::filesystem::path& exe_link);

// Writes `contents` beside `target` and renames it over `target` in one step,
// keeping the target's permissions, and flushes the folder so the swap survives a
// crash. Leftovers of interrupted earlier installs are removed first. A failure before
// the rename leaves `target` as it was.
Outcome replace_executable(const std::filesystem::path& target, std::span<const unsigned char> contents);

}  // namespace quorvel::platform
