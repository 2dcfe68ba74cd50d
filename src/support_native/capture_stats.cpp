/*
 * Turns the counters of one capture into the JSON text that is reported as their detail.
 */
#include "support_native/capture_stats.h"

#include <nlohmann/json.hpp>

namespace quorvel::support {

std::string stats_detail(const CaptureCounters& counters) {
  // ordered_json keeps the order of insertion, so the alphabetical order rests on these lines: a
  // new key must go in at its place.
  nlohmann::ordered_json detail;
  detail["bytesEncodedTotal"] = counters.bytes_encoded_total;
  detail["encodeErrors"] = counters.encode_errors;
  // Before the first encoded frame the key is still written, with null.
  detail["firstFrameEncodedAt"] =
      counters.first_frame_encoded_at ? nlohmann::ordered_json(*counters.first_frame_encoded_at) : nullptr;
  detail["framesEncoded"] = counters.frames_encoded;
  detail["framesReceived"] = counters.frames_received;
  detail["framesSkipped"] = counters.frames_skipped;
  detail["lastEncodedBytes"] = counters.last_encoded_bytes;
  detail["lastHeight"] = counters.last_height;
  detail["lastWidth"] = counters.last_width;
  detail["samplesDropped"] = counters.samples_dropped;
  return detail.dump();
}

}  // namespace quorvel::support
