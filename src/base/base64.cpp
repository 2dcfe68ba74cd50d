/*
 * Wraps libsodium's base64 functions, sizing their buffers and turning their C results into
 * strings and optionals.
 */
#include "base/base64.h"

#include <sodium.h>

namespace quorvel {

std::string base64_encode(std::span<const unsigned char> bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::string base64_encode(std::string_view bytes) {
  return base64_encode(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<unsigned char>> base64_decode(std::string_view text) {
  // Four characters give at most three bytes, so this is always enough: 8 characters reserve 9.
  std::vector<unsigned char> bytes(text.size() * 3 / 4 + 3);
  std::size_t length = 0;
  // With a null end pointer, libsodium treats text left over after the base64 as an error.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace quorvel
