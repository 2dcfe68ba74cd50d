#pragma once
// The OpenH264 encoder of a capture: one Annex B access unit per I420 picture,
// initialised with the first picture and reconfigured whenever the size changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"
#include "support_native/i420_conversion.h"

class ISVCEncoder;
struct TagEncParamExt;

namespace quorvel::support {

struct EncoderTuning {
  // OpenH264 2.3.1's screen-content mode makes IDR pictures of its own on moving
  // content (a scrolling page: about 3 of every 10 pictures), which tripled the
  // stream's bitrate; the camera mode holds it. Off by default; on only to show the fault.
  bool screen_content = false;
  // Letting OpenH264 2.3.1 drop pictures in screen-content mode can lock it into
  // making every later picture an IDR after a forced one, most of them then
  // dropped (an "IDR storm", ~5 fps). Off by default; on only to show that fault.
  bool frame_skipping = false;
};

// The extended parameters of the stream at `size`, over the library's defaults.
void fill_encoder_parameters(TagEncParamExt& parameters, PictureSize size, EncoderTuning tuning);

struct EncodedPicture {
  std::vector<std::uint8_t> bytes;  // empty when the encoder skipped the picture
  bool keyframe = false;
};

class H264Encoder {
 public:
  static Result<std::unique_ptr<H264Encoder>> create(EncoderTuning tuning = {});
  ~H264Encoder();
  H264Encoder(const H264Encoder&) = delete;
  H264Encoder& operator=(const H264Encoder&) = delete;

  // The next picture is an IDR picture.
  void force_idr();
  // The access unit, start codes included.
  Result<EncodedPicture> encode(const I420Picture& picture);

  std::uint64_t reconfigurations() const { return reconfigurations_; }

 private:
  H264Encoder(ISVCEncoder* encoder, EncoderTuning tuning) : encoder_(encoder), tuning_(tuning) {}
  Outcome configure(PictureSize size);

  ISVCEncoder* encoder_;  // released with WelsDestroySVCEncoder
  EncoderTuning tuning_;
  bool initialised_ = false;
  bool idr_pending_ = false;
  PictureSize configured_size_{};
  I420Picture padded_;  // a picture below the encoder's minimum size, padded
  std::uint64_t reconfigurations_ = 0;
};

}  // namespace quorvel::support
