#pragma once
// Per-installation configuration files, in the order they apply (later ones win).
#include <filesystem>
#include <vector>

namespace quorvel::platform {

// The system-wide file, then the user's own: which API address each environment uses.
std::vector<std::filesystem::path> environment_files();

}  // namespace quorvel::platform
