#pragma once
// Replacing a file's contents so that a crash at any moment leaves either the old or
// the new contents, never part of them.
#include <sys/types.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/os_error.h"
#include "base/result.h"

namespace quorvel {

// Writes `bytes` to a temporary file beside `target` with permissions `mode`, flushes
// it, renames it over `target` and flushes the folder, so the rename itself survives
// a crash. A symbolic link in the temporary's place is never followed. On a failure
// before the rename, `target` is as it was and no temporary remains.
Outcome write_file_atomically(const std::filesystem::path& target, std::span<const unsigned char> bytes, mode_t mode);

// How a failed system call is worded: what was being done and the system's error code.
using OsErrorWording = std::string (*)(std::string_view what, int code);

// The same with the contents given as pieces written one after another (a file
// assembled from parts that are not first copied into one buffer), and the failures
// worded by `wording`.
Outcome write_file_atomically(const std::filesystem::path& target,
                              std::span<const std::span<const unsigned char>> pieces, mode_t mode,
                              OsErrorWording wording = os_error);

}  // namespace quorvel
