#include "platform/file_drop.h"

#include <sodium.h>

namespace quorvel::platform {

std::string base64_encode(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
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
