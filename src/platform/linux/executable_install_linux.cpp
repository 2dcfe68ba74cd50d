// Installing a new executable: written beside the old one, then renamed over it,
// which replaces the directory entry atomically. The running process keeps its
// old image; the next start (the restart after the update) runs the new file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/executable_install.h"
#include "platform/linux/os_error.h"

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

// Removes what an interrupted install left beside `target`: "<name>.update-<pid>" of
// this process (a reused PID) or of a process that no longer runs.
void remove_leftover_updates(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".update-";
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

// Makes the rename itself durable: without this a crash soon after could bring back
// the old directory entry, or neither.
Outcome sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(os_error("cannot open " + folder.string()));
  const bool synced = ::fsync(fd) == 0;
  const auto error = synced ? std::string() : os_error("cannot flush " + folder.string());
  ::close(fd);
  if (!synced) return fail(error);
  return succeeded();
}

}  // namespace

Outcome replace_executable(const std::filesystem::path& target, std::span<const unsigned char> contents) {
  struct stat current {};
  if (::stat(target.c_str(), &current) != 0) return fail(os_error("cannot read " + target.string()));
  remove_leftover_updates(target);
  const std::string temporary = target.string() + ".update-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return fail(os_error("cannot write the update beside " + target.string()));
  auto abandon = [&](const std::string& what) {
    const auto error = os_error(what);
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(error);
  };
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t put = ::write(fd, contents.data() + written, contents.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return abandon("cannot write the update");
    written += static_cast<std::size_t>(put);
  }
  if (::fchmod(fd, current.st_mode & 0777) != 0) return abandon("cannot set the update's permissions");
  if (::fsync(fd) != 0) return abandon("cannot flush the update");
  if (::close(fd) != 0) {
    const auto error = os_error("cannot close the update");
    ::unlink(temporary.c_str());
    return fail(error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const auto error = os_error("cannot replace " + target.string());
    ::unlink(temporary.c_str());
    return fail(error);
  }
  return sync_folder(target.parent_path());
}

}  // namespace quorvel::platform
