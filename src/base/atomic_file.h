#pragma once
// Replacing a file's contents so that a crash at any moment leaves either the old or
// the new contents, never part of them.
#include <sys/types.h>

#include <filesystem>
#include <span>

#include "base/result.h"

namespace quorvel {

// Writes `bytes` to a temporary file beside `target` with permissions `mode`, flushes
// it, renames it over `target` and flushes the folder, so the rename itself survives
// a crash. A symbolic link in the temporary's place is never followed. On a failure
// before the rename, `target` is as it was and no temporary remains.
Outcome write_file_atomically(const std::filesystem::path& target, std::span<const unsigned char> bytes, mode_t mode);

}  // namespace quorvel
