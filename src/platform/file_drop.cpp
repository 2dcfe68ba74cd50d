/*
 * Turns a finished drop into the JSON sent to the page, keeping read files and refused ones in
 * separate arrays that are present even when empty.
 */
#include "platform/file_drop.h"

#include "base/base64.h"

namespace quorvel::platform {

nlohmann::ordered_json file_drop_payload(const FileDrop& drop, std::optional<DropPoint> at) {
  auto files = nlohmann::ordered_json::array();
  // File bytes can be arbitrary binary, which a JSON string cannot carry, hence the base64.
  for (const auto& file : drop.files)
    files.push_back({{"name", file.name},
                     {"type", file.type},
                     {"lastModified", file.last_modified_ms},
                     {"data", base64_encode(file.bytes)}});
  auto refused = nlohmann::ordered_json::array();
  for (const auto& file : drop.refused) refused.push_back({{"name", file.name}, {"reason", file.reason}});
  nlohmann::ordered_json payload{{"files", std::move(files)}, {"refused", std::move(refused)}};
  // Without a point, x and y are absent rather than zero, since 0,0 is a valid position.
  if (at) {
    payload["x"] = at->x;
    payload["y"] = at->y;
  }
  return payload;
}

}  // namespace quorvel::platform
