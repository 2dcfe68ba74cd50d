/*
 * Checks key parsing and signature verification against keys and signatures made by a minisign
 * tool helper. Exact error texts show which check refused, so a case cannot pass by failing at an
 * earlier step.
 */
#include "lib/updater/minisign.h"

#include <gtest/gtest.h>

#include "lib/updater/testing/minisign_tool.h"

namespace quorvel::updater {
namespace {

using testing::MinisignTool;

// The 0 in the middle would cut the data short if anything treated it as a C string.
const std::vector<unsigned char> kFile = {'q', 'u', 'o', 'r', 'v', 'e', 'l', 0, 1, 2, 3, 0xff};

// Counts lines from 0 and needs at least that many line feeds in the text. The last line may lack
// one.
std::string line(const std::string& text, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// The replaced line must end in a line feed, which is kept; without one, the second substr throws.
std::string replace_line(const std::string& text, int index, const std::string& replacement) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + replacement + text.substr(text.find('\n', start));
}

class Minisign : public ::testing::Test {
 protected:
  // The suite shares one tool, so signatures from tool_ match what key() parses from that tool's
  // public key.
  static void SetUpTestSuite() { tool_ = new MinisignTool(); }
  static void TearDownTestSuite() { delete tool_; }
  static MinisignPublicKey key() { return parse_minisign_public_key(tool_->public_key_base64()).value(); }
  static MinisignTool* tool_;
};
MinisignTool* Minisign::tool_ = nullptr;

TEST_F(Minisign, ReadsThePublicKeyAsFileTextAsBase64OfItOrAsItsKeyLine) {
  const std::string file = tool_->public_key_file();
  const auto from_file = parse_minisign_public_key(file);
  const auto from_line = parse_minisign_public_key(line(file, 1));
  ASSERT_TRUE(from_file && from_line);
  EXPECT_EQ(from_file.value().key, key().key);
  EXPECT_EQ(from_line.value().key_id, key().key_id);
  // minisign prints the key id in the comment of the public-key file, without leading zeros.
  EXPECT_NE(file.find(key_id_text(key().key_id)), std::string::npos);
  // The last byte is the most significant, and its 0A loses the leading zero; an id of all zeros
  // still prints one digit.
  EXPECT_EQ(key_id_text({0x01, 0, 0, 0, 0, 0, 0, 0x0a}), "A00000000000001");
  EXPECT_EQ(key_id_text({}), "0");

  // The last text begins like a key line but decodes to far too few bytes.
  for (const char* bad : {"", "not a key", "untrusted comment: only a comment", "RWQAAAA"})
    EXPECT_FALSE(parse_minisign_public_key(bad)) << bad;
}

TEST_F(Minisign, AcceptsPrehashedSignaturesWithTheirTrustedCommentAndRefusesTheLegacyForm) {
  const std::string signature = tool_->sign(kFile, /*legacy=*/false, "timestamp:1\tfile:quorvel-0.1.32");
  EXPECT_EQ(line(signature, 1).substr(0, 2), "RU");  // "ED" after base64
  const auto verified = verify_minisign(kFile, signature, key());
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified.value().trusted_comment, "timestamp:1\tfile:quorvel-0.1.32");

  // A valid signature by the right key in the legacy "Ed" form still is not accepted.
  const std::string legacy = tool_->sign(kFile, /*legacy=*/true);
  // Confirms that the tool really wrote the "Ed" form, so the refusal below is about the form.
  EXPECT_EQ(line(legacy, 1).substr(0, 2), "RW");
  EXPECT_EQ(verify_minisign(kFile, legacy, key()).error(),
            "the update signature uses the legacy unhashed minisign form");
}

TEST_F(Minisign, RefusesTamperedFilesForgedCommentsOtherKeysAndNonSignatures) {
  const std::string signature = tool_->sign(kFile);
  auto tampered = kFile;
  // Flips a single bit, turning 'r' into 's'.
  tampered[3] ^= 0x01;
  EXPECT_EQ(verify_minisign(tampered, signature, key()).error(),
            "the update signature does not match the downloaded file");
  auto longer = kFile;
  longer.push_back(0);
  EXPECT_FALSE(verify_minisign(longer, signature, key()));

  EXPECT_EQ(
      verify_minisign(kFile, replace_line(signature, 2, "trusted comment: timestamp:1\tfile:other"), key()).error(),
      "the trusted comment of the update signature is not authentic");

  // A second tool brings its own key, and the message must name both ids, the signer's first.
  MinisignTool other;
  const auto other_key = parse_minisign_public_key(other.public_key_base64()).value();
  const auto refused = verify_minisign(kFile, other.sign(kFile), key());
  EXPECT_EQ(refused.error(), "the update was signed with another key (key id " + key_id_text(other_key.key_id) +
                                 ", expected " + key_id_text(key().key_id) + ")");

  // Same key id, different key: the id alone proves nothing.
  auto impostor = other_key;
  // With the id copied, the id check passes and the signature check has to refuse.
  impostor.key_id = key().key_id;
  EXPECT_FALSE(verify_minisign(kFile, tool_->sign(kFile), impostor));

  // Each of these has fewer than four lines, so the layout check turns them away before anything
  // is decoded.
  for (const std::string& bad : {std::string(), std::string("untrusted comment: x\n"), line(tool_->sign(kFile), 1)})
    EXPECT_EQ(verify_minisign(kFile, bad, key()).error(), "the update signature is not a minisign signature");
}

}  // namespace
}  // namespace quorvel::updater
