#pragma once
// The counters of one capture, reported as "capture:stats".
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::support {

struct CaptureCounters {
  std::uint64_t frames_received = 0;
  std::uint64_t frames_skipped = 0;
  std::uint64_t frames_encoded = 0;
  std::uint64_t encode_errors = 0;
  std::uint64_t bytes_encoded_total = 0;
  std::uint64_t last_encoded_bytes = 0;
  std::uint32_t last_width = 0;
  std::uint32_t last_height = 0;
  std::optional<std::int64_t> first_frame_encoded_at;  // Unix milliseconds
  std::uint64_t samples_dropped = 0;                   // left out before the sender: its queue was full
};

// The detail of "capture:stats": a JSON object text with its keys in alphabetical order.
std::string stats_detail(const CaptureCounters& counters);

}  // namespace quorvel::support
