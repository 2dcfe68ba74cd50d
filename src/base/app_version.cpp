#include "base/app_config.h"

namespace quorvel::config {

// The build defines QUORVEL_VERSION for this file from VERSION.
std::string_view app_version() { return QUORVEL_VERSION; }

}  // namespace quorvel::config
