#pragma once
// Per-user folders of the application, following the platform's conventions.
#include <filesystem>

namespace quorvel::platform {

std::filesystem::path user_data_dir();    // persistent data (page storage, token store)
std::filesystem::path user_cache_dir();   // disposable caches
std::filesystem::path user_config_dir();  // per-user settings files
std::filesystem::path user_temp_dir();    // the user's temporary folder

}  // namespace quorvel::platform
