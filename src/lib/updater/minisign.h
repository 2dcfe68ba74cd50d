#pragma once
// Verification of minisign signatures with libsodium. A signature file has four
// lines: an untrusted comment; base64 of algorithm (2 bytes) ‖ key id (8) ‖
// Ed25519 signature (64); "trusted comment: " and its text; base64 of the global
// signature over the signature ‖ the trusted comment's text. "ED" signs the
// BLAKE2b-512 hash of the file, the legacy "Ed" the file itself.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel::updater {

struct MinisignPublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

// Accepts the public-key file's text, the base64 of that text (how the update key
// is configured), or its key line alone.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// The key id as minisign prints it: upper-case hex of the little-endian id, no leading zeros.
std::string key_id_text(const std::array<unsigned char, 8>& key_id);

struct VerifiedSignature {
  std::string trusted_comment;
};

// Checks the algorithm, the key id, the signature over `data` and the global
// signature over the trusted comment. Every failure is a refusal with its reason.
Result<VerifiedSignature> verify_minisign(std::span<const unsigned char> data, std::string_view signature_text,
                                          const MinisignPublicKey& key);

}  // namespace quorvel::updater
