/*
 * Keeps an in-memory map of tokens in step with the secret storage behind it. The constructor
 * fills the map from storage, and snapshot() copies it out as JSON. Writes and removals check the
 * key, change the storage and then the map, all under one mutex for the last two steps.
 */
#include "lib/token_store.h"

#include <algorithm>
#include <cctype>

#include "platform/secret_storage.h"

namespace quorvel {

namespace {

constexpr std::string_view kTokenSuffix = "AccessToken";
constexpr std::size_t kMaxTokenLength = 8192;

Outcome check_key(std::string_view key) {
  if (!is_token_key(key)) return fail("\"" + std::string(key) + "\" is not a token key ({env}AccessToken)");
  return succeeded();
}

}  // namespace

// Cuts off the suffix and requires 1 to 32 letters or digits before it. "mainAccessToken" leaves
// "main" and passes; "AccessToken" leaves nothing and "main-AccessToken" leaves a hyphen, so both
// fail.
bool is_token_key(std::string_view key) {
  if (!key.ends_with(kTokenSuffix)) return false;
  const auto environment = key.substr(0, key.size() - kTokenSuffix.size());
  return !environment.empty() && environment.size() <= 32 &&
         std::all_of(environment.begin(), environment.end(), [](unsigned char c) { return std::isalnum(c); });
}

TokenStore::TokenStore(platform::SecretStorage& storage) : storage_(storage) {
  auto loaded = storage_.load_all();
  if (!loaded) {
    // The map stays empty, yet the store remains usable: later writes still go to the storage.
    load_error_ = loaded.error();
    return;
  }
  // Entries with other keys are left out of the map but not deleted from the storage.
  for (auto& [key, token] : loaded.value())
    if (is_token_key(key)) tokens_.emplace(key, std::move(token));
}

nlohmann::json TokenStore::snapshot() const {
  std::lock_guard lock(mutex_);
  nlohmann::json tokens = nlohmann::json::object();
  for (const auto& [key, token] : tokens_) tokens[key] = token;
  return tokens;
}

Outcome TokenStore::write(std::string_view key, std::string_view token) {
  if (auto valid = check_key(key); !valid) return valid;
  // Never echo the token itself: only its size.
  if (token.empty() || token.size() > kMaxTokenLength)
    return fail("a token must have 1 to " + std::to_string(kMaxTokenLength) + " characters, this one has " +
                std::to_string(token.size()));
  std::lock_guard lock(mutex_);
  // Storage comes first: if it fails, the map keeps its old value and the snapshot shows no token
  // that was not stored.
  if (auto stored = storage_.store(key, token); !stored) return stored;
  tokens_.insert_or_assign(std::string(key), std::string(token));
  return succeeded();
}

Outcome TokenStore::remove(std::string_view key) {
  if (auto valid = check_key(key); !valid) return valid;
  std::lock_guard lock(mutex_);
  if (auto removed = storage_.remove(key); !removed) return removed;
  // A key missing from the map is no error.
  if (auto found = tokens_.find(key); found != tokens_.end()) tokens_.erase(found);
  return succeeded();
}

}  // namespace quorvel
