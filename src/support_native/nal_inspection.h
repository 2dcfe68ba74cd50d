#pragma once
// A look at an encoded access unit, for the first-frame diagnostic: is it Annex B,
// and which NAL unit types does it carry (SPS 7, PPS 8, IDR slice 5).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvel::support {

struct StreamInspection {
  bool annex_b = false;
  std::vector<int> nal_types;
  bool has_sps = false;
  bool has_pps = false;
  bool has_idr = false;
};

StreamInspection inspect_stream(std::span<const std::uint8_t> bytes);

// "annexB=true, nalTypes=[7, 8, 5], hasSps=true, hasPps=true, hasIdr=true"
std::string summarize(const StreamInspection& inspection);

}  // namespace quorvel::support
