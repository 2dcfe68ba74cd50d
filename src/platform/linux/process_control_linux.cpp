// Relaunch by replacing the process image with a fresh start of the same binary.
#include <unistd.h>

#include <string>

#include "base/os_error.h"
#include "platform/shell.h"

namespace quorvel::platform {

Outcome relaunch_self(char** argv) {
  // /proc/self/exe names the installed binary even when an update replaced the file
  // at the original path: the path is read again by exec, so the new version starts.
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return fail(os_error("cannot find the executable"));
  path[length] = '\0';
  std::string target(path);
  // After an atomic replace the old inode is gone and readlink shows " (deleted)".
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
  execv(target.c_str(), argv);
  return fail(os_error("cannot start " + target));
}

}  // namespace quorvel::platform
