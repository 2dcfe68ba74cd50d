// Reading dropped files with POSIX calls: the file is opened once without following
// a symbolic link and everything else is checked on that descriptor, so the checked
// file is the one read.
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "base/result.h"
#include "platform/file_drop.h"
#include "platform/linux/file_drop_target.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform {

namespace {

std::string media_type(const std::string& name) {
  gboolean uncertain = FALSE;
  gtk::GCharPtr content_type(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
  gtk::GCharPtr mime(content_type ? g_content_type_get_mime_type(content_type.get()) : nullptr);
  return mime && !uncertain ? mime.get() : "application/octet-stream";
}

Result<DroppedFile> read_one(const std::filesystem::path& path, const std::string& name, std::uintmax_t budget,
                             const std::string& too_large) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!file)
    return fail(errno == ELOOP ? std::string("a symbolic link, not a file") : os_error("cannot be opened", errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return fail(os_error("cannot be read", errno));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > budget) return fail(too_large);

  DroppedFile dropped{name,
                      media_type(name),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000,
                      {}};
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(os_error("cannot be read", errno));
    if (count == 0) break;
    // The file may grow while it is read; the limit holds for what is read.
    if (dropped.bytes.size() + static_cast<std::size_t>(count) > budget) return fail(too_large);
    dropped.bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return dropped;
}

}  // namespace

FileDrop read_dropped_files(const std::vector<std::filesystem::path>& paths, std::uintmax_t max_bytes,
                            std::size_t max_files) {
  FileDrop drop;
  const std::string too_large =
      "the files of one drop may hold at most " + std::to_string(max_bytes / (std::uintmax_t{1024} * 1024)) + " MiB";
  std::uintmax_t used = 0;
  for (const auto& path : paths) {
    std::string name = path.filename().string();
    if (name.empty()) name = "file";
    if (drop.files.size() == max_files) {
      drop.refused.push_back({name, "one drop may carry at most " + std::to_string(max_files) + " files"});
      continue;
    }
    auto read = read_one(path, name, max_bytes - used, too_large);
    if (!read) {
      drop.refused.push_back({name, read.error()});
      continue;
    }
    used += read.value().bytes.size();
    drop.files.push_back(std::move(read.value()));
  }
  return drop;
}

namespace gtk {

std::vector<std::filesystem::path> local_paths_from_uris(const std::vector<std::string>& uris) {
  std::vector<std::filesystem::path> paths;
  for (const auto& uri : uris) {
    gchar* host = nullptr;
    GCharPtr path(g_filename_from_uri(uri.c_str(), &host, nullptr));
    const GCharPtr host_owner(host);
    // Files on another machine ("file://server/…") are not ours to read.
    const bool local = !host || host[0] == '\0' || g_ascii_strcasecmp(host, "localhost") == 0;
    if (path && local) paths.emplace_back(path.get());
  }
  return paths;
}

}  // namespace gtk

}  // namespace quorvel::platform
