/*
 * Both overloads end in one path: the pieces go to a temporary next to the target, because
 * rename() needs both names on one filesystem, and the temporary then takes the target's name.
 * Permissions, flush and close are settled before the rename, so a failure in any of them leaves
 * the target alone. A failure to flush the folder is different: it is reported although the new
 * contents are already in place.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "base/os_error.h"

namespace quorvel {

namespace {

Outcome write_all(const FileDescriptor& fd, std::span<const unsigned char> bytes, const std::string& name,
                  OsErrorWording wording) {
  std::size_t written = 0;
  // write() may accept only part of what it is offered: if 4 of 10 bytes go out, the next turn
  // offers the remaining 6 from offset 4. An empty piece makes no call at all.
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(wording("cannot write " + name, errno));
    written += static_cast<std::size_t>(put);
  }
  return succeeded();
}

// Owns the descriptor, so an early return closes it before the caller unlinks the temporary.
Outcome fill_and_close(FileDescriptor fd, std::span<const std::span<const unsigned char>> pieces, mode_t mode,
                       const std::string& name, OsErrorWording wording) {
  for (const auto piece : pieces)
    if (auto written = write_all(fd, piece, name, wording); !written) return written;
  // Set explicitly: the mode given to open() is narrowed by the process's umask.
  if (::fchmod(fd.get(), mode) != 0) return fail(wording("cannot set the permissions of " + name, errno));
  if (::fsync(fd.get()) != 0) return fail(wording("cannot flush " + name, errno));
  // Released first, or the destructor would close the same number a second time.
  if (::close(fd.release()) != 0) return fail(wording("cannot close " + name, errno));
  return succeeded();
}

}  // namespace

Outcome write_file_atomically(const std::filesystem::path& target, std::span<const unsigned char> bytes, mode_t mode) {
  const std::span<const unsigned char> whole[] = {bytes};
  return write_file_atomically(target, whole, mode);
}

Outcome write_file_atomically(const std::filesystem::path& target,
                              std::span<const std::span<const unsigned char>> pieces, mode_t mode,
                              OsErrorWording wording) {
  // One process's own name: two processes never write the same temporary. A stale
  // one (a crash, a reused process id) is removed first.
  const std::string temporary = target.string() + ".new-" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!fd) return fail(wording("cannot create " + temporary, errno));
  if (auto filled = fill_and_close(std::move(fd), pieces, mode, temporary, wording); !filled) {
    ::unlink(temporary.c_str());
    return filled;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // Worded before the unlink, which may overwrite errno.
    const auto error = wording("cannot replace " + target.string(), errno);
    ::unlink(temporary.c_str());
    return fail(error);
  }
  // A bare file name has an empty parent path, which open() would refuse.
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory || ::fsync(directory.get()) != 0)
    return fail(wording("cannot flush the folder " + folder.string(), errno));
  return succeeded();
}

}  // namespace quorvel
