#pragma once
// Secrets in a file encrypted with a per-installation key (libsodium secretbox),
// both readable only by the user (mode 0600): the fallback where no keyring
// answers. It keeps tokens out of plain-text page storage and backups of it.
#include <filesystem>
#include <memory>

#include "platform/secret_storage.h"

namespace quorvel::platform::linux_secrets {

inline constexpr const char* kKeyFileName = "token-store.key";
inline constexpr const char* kSealedFileName = "token-store.sealed";

std::unique_ptr<SecretStorage> open_encrypted_file_storage(const std::filesystem::path& folder);

}  // namespace quorvel::platform::linux_secrets
