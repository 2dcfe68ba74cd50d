// XDG base directories, each with the application identifier as the last folder.
#include <cstdlib>
#include <string>

#include "base/app_config.h"
#include "platform/user_paths.h"

namespace quorvel::platform {

namespace {

std::filesystem::path home() {
  const char* value = std::getenv("HOME");
  return value && *value ? value : "/tmp";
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

std::filesystem::path user_config_dir() { return xdg_base("XDG_CONFIG_HOME", home() / ".config") / "quorvel"; }

std::filesystem::path user_temp_dir() {
  const char* value = std::getenv("TMPDIR");
  return value && *value == '/' ? value : "/tmp";
}

}  // namespace quorvel::platform
