/*
 * Scans an encoded buffer for start codes, records the type of the NAL unit behind each one, and
 * derives the parameter set and IDR flags from that list. A second function renders the result as
 * one line of text.
 */
#include "support_native/nal_inspection.h"

#include <algorithm>

namespace quorvel::support {

StreamInspection inspect_stream(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  StreamInspection result;
  result.annex_b =
      (n >= 3 && b[0] == 0 && b[1] == 0 && b[2] == 1) || (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 1);

  std::size_t i = 0;
  // Four bytes are the shortest start code plus its header byte, so stopping here misses no type.
  // No step exceeds the bytes left, so the unsigned n - i cannot wrap.
  while (n - i >= 4) {
    std::size_t start_code = 0;
    if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 0 && b[i + 3] == 1)
      start_code = 4;
    else if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1)
      start_code = 3;
    if (start_code == 0) {
      ++i;
      continue;
    }
    i += start_code;
    // The low five bits hold the type: 0x67 gives 7. A four-byte start code at the very end leaves
    // i == n.
    if (i < n) result.nal_types.push_back(b[i] & 0x1F);
  }

  auto contains = [&](int type) {
    return std::find(result.nal_types.begin(), result.nal_types.end(), type) != result.nal_types.end();
  };
  result.has_sps = contains(7);
  result.has_pps = contains(8);
  result.has_idr = contains(5);
  return result;
}

std::string summarize(const StreamInspection& inspection) {
  auto flag = [](bool value) { return value ? "true" : "false"; };
  std::string types;
  for (std::size_t i = 0; i < inspection.nal_types.size(); ++i)
    types += (i ? ", " : "") + std::to_string(inspection.nal_types[i]);
  return std::string("annexB=") + flag(inspection.annex_b) + ", nalTypes=[" + types +
         "], hasSps=" + flag(inspection.has_sps) + ", hasPps=" + flag(inspection.has_pps) +
         ", hasIdr=" + flag(inspection.has_idr);
}

}  // namespace quorvel::support
