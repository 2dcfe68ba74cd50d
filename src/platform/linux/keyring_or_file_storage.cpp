#include "platform/linux/keyring_or_file_storage.h"

#include "platform/linux/encrypted_file_secrets.h"

namespace quorvel::platform {

namespace {

using linux_secrets::EncryptedSecretFile;

class KeyringOrFileStorage final : public SecretStorage {
 public:
  KeyringOrFileStorage(std::unique_ptr<SecretStorage> keyring, const std::filesystem::path& data_dir)
      : keyring_(std::move(keyring)), file_(data_dir) {}

  std::string_view kind() const override { return keyring_ ? keyring_->kind() : "encrypted file"; }

  Result<std::map<std::string, std::string>> load_all() override {
    if (!keyring_) {
      auto entries = file_.load();
      if (!entries) return fail(entries.error());
      std::map<std::string, std::string> secrets;
      for (const auto& [key, secret] : entries.value())
        if (secret) secrets.emplace(key, *secret);
      return secrets;
    }
    auto secrets = keyring_->load_all();
    if (!secrets) return secrets;
    if (file_.exists()) move_file_into_keyring(secrets.value());
    return secrets;
  }

  Outcome store(std::string_view key, std::string_view secret) override {
    if (!keyring_) return file_.put(key, secret);
    // A keyring locked meanwhile: the file keeps the token until the keyring takes it.
    if (auto stored = keyring_->store(key, secret); !stored) return file_.put(key, secret);
    forget_in_file(key);
    return succeeded();
  }

  Outcome remove(std::string_view key) override {
    if (!keyring_) return file_.put(key, std::nullopt);  // the keyring forgets it when next usable
    if (auto removed = keyring_->remove(key); !removed) return file_.put(key, std::nullopt);
    forget_in_file(key);
    return succeeded();
  }

 private:
  // Applies the file's tokens and removals to the keyring; the file goes once all took.
  void move_file_into_keyring(std::map<std::string, std::string>& secrets) {
    auto entries = file_.load();
    if (!entries) return;  // left for a later start (a damaged file was moved aside)
    bool all_moved = true;
    for (const auto& [key, secret] : entries.value()) {
      const auto moved = secret ? keyring_->store(key, *secret) : keyring_->remove(key);
      if (!moved) {
        all_moved = false;
        continue;
      }
      if (secret)
        secrets.insert_or_assign(key, *secret);
      else
        secrets.erase(key);
    }
    if (all_moved) (void)file_.delete_files();
  }

  // The keyring holds the newer state; an older file entry must not come back over it.
  void forget_in_file(std::string_view key) {
    if (file_.exists()) (void)file_.erase(key);
  }

  std::unique_ptr<SecretStorage> keyring_;
  EncryptedSecretFile file_;
};

}  // namespace

std::unique_ptr<SecretStorage> keyring_or_file_storage(std::unique_ptr<SecretStorage> keyring,
                                                       const std::filesystem::path& data_dir) {
  return std::make_unique<KeyringOrFileStorage>(std::move(keyring), data_dir);
}

}  // namespace quorvel::platform
