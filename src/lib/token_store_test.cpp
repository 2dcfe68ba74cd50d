/*
 * Runs the token store on the real encrypted file storage in temporary folders. The tests reopen
 * the storage to see what reached the disk, and inspect file modes and contents directly. They
 * also cover a lost key file and refused input.
 */
#include "lib/token_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/testing/test_files.h"
#include "platform/linux/encrypted_file_secrets.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using platform::linux_secrets::kKeyFileName;
using platform::linux_secrets::kSealedFileName;
using platform::linux_secrets::open_encrypted_file_storage;
using quorvel::testing::TempFolder;

constexpr const char* kToken = "tok_9f86d081884c7d659a2feaa0c55ad015";

// Keeps the permission bits alone: a regular file's 0100600 becomes 0600.
unsigned mode_of(const fs::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(TokenStore, KeepsTokensAcrossRestartsInAnEncryptedFileOnlyTheUserCanRead) {
  TempFolder folder;
  const auto data = folder.path() / "com.brenmark.quorvel";
  {
    // The inner scope ends the first store and its storage, so what the second pair reads can only
    // come from disk.
    auto storage = open_encrypted_file_storage(data);
    TokenStore store(*storage);
    EXPECT_EQ(store.load_error(), "");
    EXPECT_EQ(store.snapshot(), nlohmann::json::object());
    ASSERT_TRUE(store.write("mainAccessToken", kToken));
    ASSERT_TRUE(store.write("localAccessToken", "local-token"));
    // A second write to the same key must replace the first value.
    ASSERT_TRUE(store.write("localAccessToken", "local-token-2"));
    ASSERT_TRUE(store.remove("mainAccessToken"));
    ASSERT_TRUE(store.remove("demoAccessToken"));  // removing what is absent is fine
    ASSERT_TRUE(store.write("demoAccessToken", kToken));
  }
  auto storage = open_encrypted_file_storage(data);
  TokenStore reopened(*storage);
  // The removed main token is gone, the local one has its latest value, and the demo one exists
  // although it was removed before it was written.
  EXPECT_EQ(reopened.snapshot(), (nlohmann::json{{"demoAccessToken", kToken}, {"localAccessToken", "local-token-2"}}));

  EXPECT_EQ(mode_of(data / kKeyFileName), 0600u);
  EXPECT_EQ(mode_of(data / kSealedFileName), 0600u);
  const auto sealed = quorvel::testing::read_text(data / kSealedFileName);
  // Neither the token nor the name of its key may appear in clear text in the sealed file.
  EXPECT_EQ(sealed.find(kToken), std::string::npos);
  EXPECT_EQ(sealed.find("demoAccessToken"), std::string::npos);
  // No ".new" file may be left beside the sealed one after the writes.
  EXPECT_FALSE(fs::exists(data / (std::string(kSealedFileName) + ".new")));
}

TEST(TokenStore, TightensAFileOthersCouldReadWhenItOpensIt) {
  TempFolder folder;
  {
    auto storage = open_encrypted_file_storage(folder.path());
    // The store is a temporary here; only the files carry the token on to the next step.
    ASSERT_TRUE(TokenStore(*storage).write("mainAccessToken", kToken));
  }
  ::chmod((folder.path() / kSealedFileName).c_str(), 0644);
  ::chmod((folder.path() / kKeyFileName).c_str(), 0644);
  auto storage = open_encrypted_file_storage(folder.path());
  TokenStore store(*storage);
  // The token must still load from files whose modes were loosened, and the modes must be back at
  // 0600 afterwards.
  EXPECT_EQ(store.snapshot()["mainAccessToken"], kToken);
  EXPECT_EQ(mode_of(folder.path() / kKeyFileName), 0600u);
  EXPECT_EQ(mode_of(folder.path() / kSealedFileName), 0600u);
}

TEST(TokenStore, StartsEmptyAndSaysWhyWhenTheFileCannotBeDecrypted) {
  TempFolder folder;
  {
    auto storage = open_encrypted_file_storage(folder.path());
    ASSERT_TRUE(TokenStore(*storage).write("mainAccessToken", kToken));
  }
  // Another installation's key: the sealed file is useless, not readable.
  fs::remove(folder.path() / kKeyFileName);
  // Opening still yields a storage without the old key file; the failure surfaces when the store
  // loads, through load_error().
  auto storage = open_encrypted_file_storage(folder.path());
  TokenStore store(*storage);
  EXPECT_EQ(store.snapshot(), nlohmann::json::object());
  EXPECT_NE(store.load_error().find("cannot be decrypted"), std::string::npos) << store.load_error();
  // Signing in again replaces it.
  ASSERT_TRUE(store.write("mainAccessToken", "fresh"));
  // A further reopening shows that the new token was sealed with a key that is itself kept on
  // disk.
  auto again = open_encrypted_file_storage(folder.path());
  EXPECT_EQ(TokenStore(*again).snapshot()["mainAccessToken"], "fresh");
}

TEST(TokenStore, HoldsOnlyAccessTokensAndNeverEchoesOne) {
  TempFolder folder;
  auto storage = open_encrypted_file_storage(folder.path());
  TokenStore store(*storage);
  // Two of these lack the suffix, one has nothing before it, two have characters other than
  // letters and digits there, and the last is empty.
  for (const char* key : {"systemEnv", "AccessToken", "main-AccessToken", "mainClientApi", "../mainAccessToken", ""})
    EXPECT_FALSE(store.write(key, kToken)) << key;
  const std::string huge(10000, 'x');
  const auto refused = store.write("mainAccessToken", huge);
  ASSERT_FALSE(refused);
  // The full text is compared, which shows that the message gives the size, 10000 against a limit
  // of 8192, and nothing of the token.
  EXPECT_EQ(refused.error(), "a token must have 1 to 8192 characters, this one has 10000");
  const auto refused_key = store.write("systemEnv", kToken);
  EXPECT_EQ(refused_key.error().find(kToken), std::string::npos);
  EXPECT_FALSE(store.write("mainAccessToken", ""));
  // None of the refused writes may have left an entry behind.
  EXPECT_EQ(store.snapshot(), nlohmann::json::object());
}

}  // namespace
}  // namespace quorvel
