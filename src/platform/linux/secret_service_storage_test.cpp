// Runs under testing/with_test_keyring.sh: a private session bus with an unlocked keyring.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/test_files.h"
#include "platform/linux/encrypted_file_secrets.h"
#include "platform/secret_storage.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;
using Secrets = std::map<std::string, std::string>;

TEST(SecretServiceStorage, KeepsTokensInTheKeyringAndNothingOnDisk) {
  const quorvel::testing::TempFolder temp;
  const fs::path& data = temp.path();
  // Written at an earlier start, while no keyring answered.
  ASSERT_TRUE(linux_secrets::EncryptedSecretFile(data).put("demoAccessToken", "from-the-file"));
  {
    auto storage = open_secret_storage(data);
    // If the keyring did not answer, another kind of storage would open and the checks below would
    // prove nothing about the keyring, so the test stops here.
    ASSERT_EQ(storage->kind(), "Secret Service");
    auto loaded = storage->load_all();
    ASSERT_TRUE(loaded) << loaded.error();
    // The token was put only in the encrypted file, so finding it here shows that its entries are
    // taken over.
    EXPECT_EQ(loaded.value(), (Secrets{{"demoAccessToken", "from-the-file"}}));
    EXPECT_TRUE(fs::is_empty(data));
    ASSERT_TRUE(storage->store("mainAccessToken", "keyring-token"));
    ASSERT_TRUE(storage->store("localAccessToken", "first"));
    ASSERT_TRUE(storage->store("localAccessToken", "second"));
    ASSERT_TRUE(storage->remove("mainAccessToken"));
  }
  auto reopened = open_secret_storage(data)->load_all();
  ASSERT_TRUE(reopened) << reopened.error();
  // Opening again after the first storage is destroyed shows what really persisted: the removed
  // token is absent, and the second store under the same name replaced "first".
  EXPECT_EQ(reopened.value(), (Secrets{{"demoAccessToken", "from-the-file"}, {"localAccessToken", "second"}}));
  EXPECT_TRUE(fs::is_empty(data));
}

}  // namespace
}  // namespace quorvel::platform
