// Installing a new executable: written beside the old one, then renamed over it,
// which replaces the directory entry atomically. The running process keeps its
// old image; the next start (the restart after the update) runs the new file.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/atomic_file.h"
#include "base/os_error.h"
#include "platform/executable_install.h"

namespace quorvel::platform {

Result<std::filesystem::path> executable_behind(const std::filesystem::path& exe_link) {
  char path[4096];
  const ssize_t length = ::readlink(exe_link.c_str(), path, sizeof path - 1);
  if (length <= 0) return fail(os_error("cannot find the running executable"));
  const std::string target(path, static_cast<std::size_t>(length));
  // The file this process started from was replaced (by an update another process
  // installed): that file is newer than this process, which must not overwrite it.
  if (target.ends_with(" (deleted)"))
    return fail("the installed executable was replaced after this process started: restart the app to update");
  return std::filesystem::path(target);
}

Result<std::filesystem::path> current_executable() { return executable_behind("/proc/self/exe"); }

namespace {

// Removes what an interrupted install left beside `target`: the atomic write's
// temporary "<name>.new-<pid>" of this process (a reused PID) or of a process that no
// longer runs.
void remove_leftover_updates(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".new-";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const auto pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) ::unlink(entry.path().c_str());
  }
}

}  // namespace

Outcome replace_executable(const std::filesystem::path& target, std::span<const unsigned char> contents) {
  struct stat current {};
  if (::stat(target.c_str(), &current) != 0) return fail(os_error("cannot read " + target.string()));
  remove_leftover_updates(target);
  return write_file_atomically(target, contents, current.st_mode & 0777);
}

}  // namespace quorvel::platform
