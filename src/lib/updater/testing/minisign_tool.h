#pragma once
// Real minisign key pairs and signatures for tests, made with the minisign tool in
// a temporary folder (no private key is ever kept in the repository).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/test_files.h"

namespace quorvel::updater::testing {

class MinisignTool {
 public:
  MinisignTool();  // makes a fresh key pair
  ~MinisignTool();
  MinisignTool(const MinisignTool&) = delete;
  MinisignTool& operator=(const MinisignTool&) = delete;

  std::string public_key_file() const;    // the two-line public-key file
  std::string public_key_base64() const;  // how the update key is configured
  // The .minisig text for `contents`; `legacy` makes the old "Ed" form.
  std::string sign(const std::vector<unsigned char>& contents, bool legacy = false,
                   std::string_view trusted_comment = "timestamp:1765790000\tfile:quorvel") const;

 private:
  quorvel::testing::TempFolder folder_holder_;
  std::filesystem::path folder_;
};

}  // namespace quorvel::updater::testing
