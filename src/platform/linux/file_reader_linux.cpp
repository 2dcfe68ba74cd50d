// Reading picked files with POSIX calls: one descriptor is opened, identified and read,
// so the file identified is the file read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "platform/file_reader.h"

namespace quorvel::platform {

namespace {

Error os_failure(int code) { return fail(os_error_text(code)); }

FileIdentity identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

Result<FileIdentity> identify_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return os_failure(errno);
  return identity_of(info);
}

Result<FileContents> read_whole_file(const std::string& path) {
  // O_NONBLOCK: a FIFO must not hold the worker waiting for a writer.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file) return os_failure(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return os_failure(errno);
  FileContents contents{identity_of(info), {}};
  if (S_ISREG(info.st_mode) && info.st_size > 0) contents.bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[256 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return os_failure(errno);
    if (count == 0) break;
    contents.bytes.insert(contents.bytes.end(), chunk, chunk + count);
  }
  return contents;
}

}  // namespace quorvel::platform
