#pragma once
// The token store: each environment's access token (`{env}AccessToken`) in
// protected storage instead of page storage. The page reads a snapshot once at
// start and from then on keeps its own copy; writes and removals come back here.
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel {

namespace platform {
class SecretStorage;
}  // namespace platform

// Only keys of the form `{env}AccessToken` belong in the token store.
bool is_token_key(std::string_view key);

class TokenStore {
 public:
  // Loads what `storage` holds; a storage that cannot be read starts empty and
  // `load_error()` says why.
  explicit TokenStore(platform::SecretStorage& storage);

  nlohmann::json snapshot() const;  // key → token
  Outcome write(std::string_view key, std::string_view token);
  Outcome remove(std::string_view key);
  const std::string& load_error() const { return load_error_; }

 private:
  platform::SecretStorage& storage_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> tokens_;
  std::string load_error_;
};

}  // namespace quorvel
