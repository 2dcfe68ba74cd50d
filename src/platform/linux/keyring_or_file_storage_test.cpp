#include "platform/linux/keyring_or_file_storage.h"

#include <gtest/gtest.h>

#include "base/testing/test_files.h"
#include "platform/linux/encrypted_file_secrets.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;
using Secrets = std::map<std::string, std::string>;

// A keyring that can be locked: while locked, every call fails as the Secret Service's do.
// (The real keyring is exercised by secret_service_storage_test.cpp.)
struct Keyring {
  std::map<std::string, std::string> items;
  bool locked = false;
};

class KeyringView final : public SecretStorage {
 public:
  explicit KeyringView(Keyring& keyring) : keyring_(keyring) {}
  std::string_view kind() const override { return "Secret Service"; }
  Result<std::map<std::string, std::string>> load_all() override {
    if (keyring_.locked) return fail("cannot read the keyring: locked");
    return keyring_.items;
  }
  Outcome store(std::string_view key, std::string_view secret) override {
    if (keyring_.locked) return fail("cannot store in the keyring: locked");
    keyring_.items.insert_or_assign(std::string(key), std::string(secret));
    return succeeded();
  }
  Outcome remove(std::string_view key) override {
    if (keyring_.locked) return fail("cannot remove from the keyring: locked");
    keyring_.items.erase(std::string(key));
    return succeeded();
  }

 private:
  Keyring& keyring_;
};

// One start of the app: the keyring counts only when it is usable at that moment.
std::unique_ptr<SecretStorage> start(Keyring& keyring, const fs::path& data) {
  return keyring_or_file_storage(keyring.locked ? nullptr : std::make_unique<KeyringView>(keyring), data);
}

// What a start reads; for the keyring-or-file storage, reading is also when the file's
// entries move into a usable keyring.
Secrets loaded(SecretStorage& storage) {
  auto secrets = storage.load_all();
  if (!secrets) ADD_FAILURE() << secrets.error();
  return secrets ? secrets.value() : Secrets{};
}

bool file_left(const fs::path& data) {
  return fs::exists(data / linux_secrets::kSealedFileName) || fs::exists(data / linux_secrets::kKeyFileName);
}

TEST(KeyringOrFileStorage, MovesWhatTheFileGotWhileTheKeyringWasLockedIntoItAndDeletesTheFile) {
  const quorvel::testing::TempFolder data;
  Keyring keyring{.items = {{"mainAccessToken", "old-main"}, {"demoAccessToken", "demo"}}, .locked = true};
  {
    auto storage = start(keyring, data.path());
    EXPECT_EQ(storage->kind(), "encrypted file");
    loaded(*storage);
    ASSERT_TRUE(storage->store("mainAccessToken", "new-main"));
    ASSERT_TRUE(storage->store("localAccessToken", "local"));
    // A sign-out while the keyring is locked: its copy must not come back later.
    ASSERT_TRUE(storage->remove("demoAccessToken"));
  }
  keyring.locked = false;
  auto storage = start(keyring, data.path());
  const Secrets expected = {{"mainAccessToken", "new-main"}, {"localAccessToken", "local"}};
  EXPECT_EQ(loaded(*storage), expected);
  EXPECT_EQ(keyring.items, expected);
  EXPECT_FALSE(file_left(data.path()));
  EXPECT_EQ(loaded(*start(keyring, data.path())), expected);
}

TEST(KeyringOrFileStorage, KeepsTokensAndSignOutsInTheFileWhenTheKeyringLocksMeanwhile) {
  const quorvel::testing::TempFolder data;
  Keyring keyring{.items = {{"demoAccessToken", "demo"}}};
  {
    auto storage = start(keyring, data.path());
    loaded(*storage);
    ASSERT_TRUE(storage->store("mainAccessToken", "main"));
    EXPECT_FALSE(file_left(data.path()));
    keyring.locked = true;
    ASSERT_TRUE(storage->store("localAccessToken", "local"));
    ASSERT_TRUE(storage->remove("demoAccessToken"));
    EXPECT_TRUE(file_left(data.path()));
    keyring.locked = false;
    // Signed out of `local` with the keyring back: the file's copy goes as well.
    ASSERT_TRUE(storage->remove("localAccessToken"));
  }
  EXPECT_EQ(loaded(*start(keyring, data.path())), (Secrets{{"mainAccessToken", "main"}}));
  EXPECT_EQ(keyring.items, (Secrets{{"mainAccessToken", "main"}}));
  EXPECT_FALSE(file_left(data.path()));
}

}  // namespace
}  // namespace quorvel::platform
