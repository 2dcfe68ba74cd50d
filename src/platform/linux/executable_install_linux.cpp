// Installing a new executable: written beside the old one, then renamed over it,
// which replaces the directory entry atomically. The running process keeps its
// old image; the next start (the restart after the update) runs the new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/executable_install.h"
#include "platform/linux/os_error.h"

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
  return succeeded();
}

}  // namespace quorvel::platform
