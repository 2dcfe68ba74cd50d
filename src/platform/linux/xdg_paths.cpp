// XDG base directories, each with the application identifier as the last folder.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/app_config.h"
#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "platform/user_paths.h"

namespace quorvel::platform {

namespace {

// An absolute HOME wins; an unset, empty or relative one falls through to the password database.
// Throws when neither yields an absolute path.
std::filesystem::path home() {
  const char* value = std::getenv("HOME");
  if (value && *value == '/') return value;
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when there is no fixed limit, hence the 16384-byte default. The strings in
  // `entry` point into this buffer, so it must live until pw_dir is copied into the returned path.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry still gives 0, with `found` left null, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  throw std::runtime_error("HOME is not set and the user has no home folder in the password database");
}

// An XDG variable only counts when it holds an absolute path.
std::filesystem::path xdg_base(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  return fallback;
}

}  // namespace

std::filesystem::path user_data_dir() {
  return xdg_base("XDG_DATA_HOME", home() / ".local/share") / std::string(config::kIdentifier);
}

std::filesystem::path user_cache_dir() {
  return xdg_base("XDG_CACHE_HOME", home() / ".cache") / std::string(config::kIdentifier);
}

std::filesystem::path user_runtime_dir() {
  // An absolute value avoids the call to home(); otherwise the cache folder stands in, with
  // whatever home() throws.
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value && *value == '/') return std::filesystem::path(value) / std::string(config::kIdentifier);
  return user_cache_dir();
}

std::filesystem::path user_config_dir() { return xdg_base("XDG_CONFIG_HOME", home() / ".config") / "quorvel"; }

// Creates the missing parents one by one, then makes sure that the last folder itself is closed to
// group and others. Parents that already exist keep their mode.
Outcome create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // For /a/b this tries /, /a and /a/b. EEXIST also covers a plain file, which then fails at the
    // next mkdir or at the open below.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return fail(os_error("cannot create " + partial.string()));
  }
  // O_NOFOLLOW refuses a symbolic link as the last component. Checking and changing the mode
  // through one descriptor keeps both on the same folder, even if the path is renamed meanwhile.
  FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!opened || ::fstat(opened.get(), &info) != 0) return fail(os_error("cannot open " + folder.string()));
  // 0755 & 0077 is 0055, so such a folder is set to 0700; one at 0700 is left alone.
  if ((info.st_mode & 0077) != 0 && ::fchmod(opened.get(), 0700) != 0)
    return fail(os_error("cannot restrict " + folder.string()));
  return succeeded();
}

std::filesystem::path user_temp_dir() {
  const char* value = std::getenv("TMPDIR");
  return value && *value == '/' ? value : "/tmp";
}

}  // namespace quorvel::platform
