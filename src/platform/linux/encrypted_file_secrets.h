#pragma once
// Secrets in a file encrypted with a per-installation key (libsodium secretbox),
// both readable only by the user (mode 0600): where no keyring answers. It keeps
// tokens out of plain-text page storage and backups of it.
//
// An entry is a secret, or a removal the keyring could not take when it was made
// (nullopt): the keyring learns both once it is usable again.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel::platform::linux_secrets {

inline constexpr const char* kKeyFileName = "token-store.key";
inline constexpr const char* kSealedFileName = "token-store.sealed";

using SecretEntries = std::map<std::string, std::optional<std::string>, std::less<>>;

class EncryptedSecretFile {
 public:
  explicit EncryptedSecretFile(std::filesystem::path folder);

  // True when the folder holds a sealed file (nothing is created to find out).
  bool exists() const;
  // The entries. A key or file that cannot be decrypted is damaged: it is moved
  // aside ("….damaged") and reported once, and the store goes on empty. A file that
  // cannot be read for another reason is reported and left alone.
  Result<SecretEntries> load();
  // Changes one entry (nullopt: a pending removal) or drops it, and saves. Before the
  // first successful load it loads, so a failed read never writes a file without
  // the other entries; it fails instead.
  Outcome put(std::string_view key, std::optional<std::string_view> secret);
  Outcome erase(std::string_view key);
  // Removes the sealed file and the key (once the keyring holds everything).
  Outcome delete_files();

 private:
  Outcome load_key();
  Outcome save(SecretEntries next);

  std::filesystem::path folder_;
  std::array<unsigned char, 32> key_{};  // crypto_secretbox_KEYBYTES
  bool key_loaded_ = false;
  bool loaded_ = false;
  SecretEntries entries_;
};

}  // namespace quorvel::platform::linux_secrets
