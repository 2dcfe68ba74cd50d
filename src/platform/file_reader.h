#pragma once
// Reading a whole local file by path, and telling files apart by identity.
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace quorvel::platform {

// The same file on the same file system, whatever path or link leads to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileContents {
  FileIdentity identity;  // of the file that was opened and read
  std::vector<std::uint8_t> bytes;
};

// The identity of the file a path leads to now (links followed).
Result<FileIdentity> identify_file(const std::string& path);

// Opens the file once and reads it whole; fails with the system's text and code, as
// "No such file or directory (os error 2)".
Result<FileContents> read_whole_file(const std::string& path);

}  // namespace quorvel::platform
