// Installing a new executable: written beside the old one, then renamed over it,
// which replaces the directory entry atomically. The running process keeps its
// old image; the next start (the restart after the update) runs the new file.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/atomic_file.h"
#include "base/os_error.h"
#include "platform/executable_install.h"

namespace quorvel::platform {

Result<std::filesystem::path> current_executable() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return fail(os_error("cannot find the running executable"));
  std::string target(path, static_cast<std::size_t>(length));
  // After an earlier replace the old inode is gone and readlink shows " (deleted)".
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
  return std::filesystem::path(target);
}

Outcome replace_executable(const std::filesystem::path& target, std::span<const unsigned char> contents) {
  struct stat current {};
  if (::stat(target.c_str(), &current) != 0) return fail(os_error("cannot read " + target.string()));
  return write_file_atomically(target, contents, current.st_mode & 0777);
}

}  // namespace quorvel::platform
