#pragma once
// Base64 with the standard alphabet and padding (RFC 4648, section 4): how bytes
// travel in JSON to the page and how minisign writes keys and signatures.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

std::string base64_encode(std::span<const unsigned char> bytes);
std::string base64_encode(std::string_view bytes);

// Spaces and line breaks are skipped wherever they stand (signature files wrap
// lines); anything else that is not exact base64 (a foreign character, missing
// padding, leftover bits) gives nullopt.
std::optional<std::vector<unsigned char>> base64_decode(std::string_view text);

}  // namespace quorvel
