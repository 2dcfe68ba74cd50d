#pragma once
// The token storage: the keyring when it is usable, else the encrypted file. Which one
// answers can change between starts (a keyring locked at one start, unlocked at the
// next), so the two are kept consistent: what went to the file while the keyring was
// unusable (tokens and removals) moves into the keyring once it is usable, and the
// file is then deleted; a removal reaches both.
#include <filesystem>
#include <memory>

#include "platform/secret_storage.h"

namespace quorvel::platform {

// `keyring` is null when no keyring was usable at start.
std::unique_ptr<SecretStorage> keyring_or_file_storage(std::unique_ptr<SecretStorage> keyring,
                                                       const std::filesystem::path& data_dir);

}  // namespace quorvel::platform
