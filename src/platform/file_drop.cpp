#include "platform/file_drop.h"

namespace quorvel::platform {

std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const auto word = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                      static_cast<unsigned char>(bytes[i + 2]);
    text += kAlphabet[word >> 18 & 63];
    text += kAlphabet[word >> 12 & 63];
    text += kAlphabet[word >> 6 & 63];
    text += kAlphabet[word & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    auto word = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    text += kAlphabet[word >> 18 & 63];
    text += kAlphabet[word >> 12 & 63];
    text += rest == 2 ? kAlphabet[word >> 6 & 63] : '=';
    text += '=';
  }
  return text;
}

nlohmann::ordered_json file_drop_payload(const FileDrop& drop) {
  auto files = nlohmann::ordered_json::array();
  for (const auto& file : drop.files)
    files.push_back({{"name", file.name},
                     {"type", file.type},
                     {"lastModified", file.last_modified_ms},
                     {"data", base64_encode(file.bytes)}});
  auto refused = nlohmann::ordered_json::array();
  for (const auto& file : drop.refused) refused.push_back({{"name", file.name}, {"reason", file.reason}});
  return {{"files", std::move(files)}, {"refused", std::move(refused)}};
}

}  // namespace quorvel::platform
