/*
 * Lists the system-wide environments file first, then the one in the user's config folder.
 */
#include "platform/config_files.h"
#include "platform/user_paths.h"

namespace quorvel::platform {

std::vector<std::filesystem::path> environment_files() {
  return {"/etc/quorvel/environments.json", user_config_dir() / "environments.json"};
}

}  // namespace quorvel::platform
