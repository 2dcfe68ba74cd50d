#pragma once
// Per-user folders of the application, following the platform's conventions.
#include <filesystem>

#include "base/result.h"

namespace quorvel::platform {

// Without HOME the home folder comes from the password database, never from a shared
// folder such as /tmp, where another user could plant files the app reads.

std::filesystem::path user_data_dir();    // persistent data (page storage, token store)
std::filesystem::path user_cache_dir();   // disposable caches
std::filesystem::path user_config_dir();  // per-user settings files
std::filesystem::path user_temp_dir();    // the user's temporary folder
// Files of this session that nobody else may read (the runtime folder, which the
// system keeps for the user alone and empties at log-out); the cache folder where the
// system has none.
std::filesystem::path user_runtime_dir();

// Creates `folder` and its missing parents for the user alone (0700), and narrows
// `folder` itself to 0700 if it exists with wider access: what the app keeps there
// (page storage, caches, the token file) is nobody else's to read.
Outcome create_private_folder(const std::filesystem::path& folder);

}  // namespace quorvel::platform
