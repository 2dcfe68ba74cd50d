// Runs under testing/with_test_keyring.sh: a private session bus with an unlocked keyring.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/test_files.h"
#include "lib/token_store.h"
#include "platform/secret_storage.h"

namespace quorvel::platform {
namespace {

namespace fs = std::filesystem;

TEST(SecretServiceStorage, KeepsTokensInTheKeyringAndNothingOnDisk) {
  const quorvel::testing::TempFolder temp;
  const fs::path& data = temp.path();
  {
    auto storage = open_secret_storage(data);
    ASSERT_EQ(storage->kind(), "Secret Service");
    TokenStore store(*storage);
    EXPECT_EQ(store.load_error(), "");
    ASSERT_TRUE(store.write("mainAccessToken", "keyring-token"));
    ASSERT_TRUE(store.write("localAccessToken", "first"));
    ASSERT_TRUE(store.write("localAccessToken", "second"));
    ASSERT_TRUE(store.remove("mainAccessToken"));
  }
  auto reopened = open_secret_storage(data);
  EXPECT_EQ(TokenStore(*reopened).snapshot(), (nlohmann::json{{"localAccessToken", "second"}}));
  EXPECT_TRUE(fs::is_empty(data));
}

}  // namespace
}  // namespace quorvel::platform
