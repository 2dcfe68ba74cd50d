/*
 * Reads minisign public keys and checks signature files against them. The parser yields a key id
 * and an Ed25519 key, which verification takes together with the data and the signature text.
 * Checks run in order: layout, algorithm, key id, signature over the file's hash, then signature
 * over the trusted comment. The comment is handed back only when all of them pass.
 */
#include "lib/updater/minisign.h"

#include <sodium.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "base/base64.h"

namespace quorvel::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// With a 64-byte signature this makes 74 bytes; a key line, with its 32-byte key, has 42.
constexpr std::size_t kSignatureLineBytes = 2 + 8 + crypto_sign_BYTES;
constexpr std::size_t kKeyLineBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;

// Returns a view into the caller's text, empty when there is nothing but white space.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Splits at line feeds and drops a carriage return before each. A final line feed adds no empty
// line, so "a\nb\n" gives two, but blank lines in between count. The views point into the text,
// which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool sodium_ready() {
  // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The static
  // runs it once, even with several threads calling.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string key_id_text(const std::array<unsigned char, 8>& key_id) {
  // minisign reads the id as a little-endian number and prints it with %llX.
  unsigned long long id = 0;
  // Going from the last byte to the first puts the last one on top: 01 00 00 00 00 00 00 0A
  // becomes 0x0A00000000000001, printed as A00000000000001.
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) id = id << 8 | *byte;
  // Sixteen hex digits and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%llX", id);
  return text;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  text = trim(text);
  std::string file_text;
  // Plain file text is tried first, then base64 of it. If neither fits, file_text stays empty and
  // the input itself is taken as the key line.
  if (text.starts_with(kUntrustedPrefix)) {
    file_text = text;
  } else if (auto decoded = base64_decode(text);
             decoded && std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size())
                            .starts_with(kUntrustedPrefix)) {
    file_text.assign(decoded->begin(), decoded->end());
  }
  std::string_view key_line = text;
  if (!file_text.empty()) {
    const auto lines = lines_of(file_text);
    if (lines.size() < 2) return fail("the update key is not a minisign public key: its key line is missing");
    // This view points into file_text, not into the vector of lines, so it stays valid after the
    // block.
    key_line = trim(lines[1]);
  }
  const auto bytes = base64_decode(key_line);
  // The exact length makes the indexing and copies below stay in range: bytes 2 to 9 are the id,
  // and 10 to 41 fill the 32-byte key.
  if (!bytes || bytes->size() != kKeyLineBytes) return fail("the update key is not a minisign public key");
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return fail("the update key is not an Ed25519 minisign key");
  MinisignPublicKey key;
  std::copy(bytes->begin() + 2, bytes->begin() + 10, key.key_id.begin());
  std::copy(bytes->begin() + 10, bytes->end(), key.key.begin());
  return key;
}

Result<VerifiedSignature> verify_minisign(std::span<const unsigned char> data, std::string_view signature_text,
                                          const MinisignPublicKey& key) {
  if (!sodium_ready()) return fail("libsodium cannot start");
  const auto lines = lines_of(trim(signature_text));
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix))
    return fail("the update signature is not a minisign signature");
  const auto signature = base64_decode(trim(lines[1]));
  const auto global = base64_decode(trim(lines[3]));
  if (!signature || signature->size() != kSignatureLineBytes || !global || global->size() != crypto_sign_BYTES)
    return fail("the update signature is not a minisign signature");

  // Releases are signed with `minisign -S`, which hashes the file first ("ED"). The
  // legacy "Ed" form signs the file itself; no release uses it, so it is refused.
  if ((*signature)[0] == 'E' && (*signature)[1] == 'd')
    return fail("the update signature uses the legacy unhashed minisign form");
  if ((*signature)[0] != 'E' || (*signature)[1] != 'D') return fail("the update signature uses an unknown algorithm");

  std::array<unsigned char, 8> key_id;
  std::copy(signature->begin() + 2, signature->begin() + 10, key_id.begin());
  // The id merely names a key and proves nothing; comparing it first gives a signature from
  // another key its own message.
  if (key_id != key.key_id)
    return fail("the update was signed with another key (key id " + key_id_text(key_id) + ", expected " +
                key_id_text(key.key_id) + ")");
  const unsigned char* ed25519 = signature->data() + 10;

  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
  // Unkeyed BLAKE2b at its maximum length of 64 bytes; this hash, not the file, is what was
  // signed.
  crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
  if (crypto_sign_verify_detached(ed25519, hash.data(), hash.size(), key.key.data()) != 0)
    return fail("the update signature does not match the downloaded file");

  // The trusted comment is bound to the file's signature by the global signature.
  const auto comment = lines[2].substr(kTrustedPrefix.size());
  // The signed message is the 64 signature bytes followed directly by the comment, without its
  // prefix.
  std::vector<unsigned char> signed_comment(ed25519, ed25519 + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(), key.key.data()) != 0)
    return fail("the trusted comment of the update signature is not authentic");
  return VerifiedSignature{std::string(comment)};
}

}  // namespace quorvel::updater
