#pragma once
// Protected per-user storage for secrets (the session tokens): the platform's
// keyring where one is available, otherwise an encrypted file only the user can
// read. Secrets never leave through errors or logs: failure texts name the key at
// most.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel::platform {

class SecretStorage {
 public:
  virtual ~SecretStorage() = default;
  virtual Result<std::map<std::string, std::string>> load_all() = 0;
  virtual Outcome store(std::string_view key, std::string_view secret) = 0;
  virtual Outcome remove(std::string_view key) = 0;
  // What protects the secrets, for start-up diagnostics ("Secret Service", …).
  virtual std::string_view kind() const = 0;
};

// The keyring when it answers, else the encrypted file in `data_dir`.
std::unique_ptr<SecretStorage> open_secret_storage(const std::filesystem::path& data_dir);

}  // namespace quorvel::platform
