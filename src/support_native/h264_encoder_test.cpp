/*
 * Runs the real OpenH264 library on drawn pictures and checks what comes out by inspecting its NAL
 * units. Single pictures cover the parameters, the first output, size changes and tiny windows.
 * Longer runs of 120 pictures count empty outputs and IDR pictures, to compare the default tuning
 * with screen-content mode plus frame skipping.
 */
#include "support_native/h264_encoder.h"

#include <gtest/gtest.h>
#include <wels/codec_api.h>

#include "support_native/nal_inspection.h"
#include "support_native/testing/synthetic_pictures.h"

namespace quorvel::support {
namespace {

// Goes through the same scale_and_convert as captured frames, so the encoder gets its usual input.
I420Picture picture_of(PictureSize size, int frame, PictureContent content) {
  std::vector<std::uint8_t> rgba;
  draw_synthetic_picture(rgba, size, frame, content);
  NearestRows scaled;
  I420Picture picture;
  scale_and_convert(rgba, size, scaled, picture);
  return picture;
}

TEST(EncoderParameters, FollowTheStreamTable) {
  // Starts from zeros and not from the library's defaults, so the non-zero values below must come
  // from fill_encoder_parameters.
  SEncParamExt parameters{};
  fill_encoder_parameters(parameters, {1600, 900}, {});
  EXPECT_EQ(parameters.iUsageType, CAMERA_VIDEO_REAL_TIME);
  EXPECT_EQ(parameters.iRCMode, RC_BITRATE_MODE);
  EXPECT_EQ(parameters.iTargetBitrate, 1'800'000);
  EXPECT_EQ(parameters.sSpatialLayers[0].iMaxSpatialBitrate, 1'800'000);
  EXPECT_EQ(parameters.sSpatialLayers[0].uiProfileIdc, PRO_BASELINE);
  EXPECT_EQ(parameters.uiIntraPeriod, 20u);
  EXPECT_EQ(parameters.eSpsPpsIdStrategy, INCREASING_ID);
  EXPECT_FLOAT_EQ(parameters.fMaxFrameRate, 20.0f);
  EXPECT_EQ(parameters.iMultipleThreadIdc, 1);
  EXPECT_TRUE(parameters.bEnableSceneChangeDetect);
  EXPECT_FALSE(parameters.bEnableFrameSkip);
}

TEST(H264Encoder, FirstOutputCarriesParameterSetsAndAnIdrSlice) {
  auto encoder = H264Encoder::create().value();
  encoder->force_idr();
  auto output = encoder->encode(picture_of({1600, 900}, 0, PictureContent::ScreenLike));
  ASSERT_TRUE(output) << output.error();
  EXPECT_TRUE(output.value().keyframe);
  // Types 7 and 8 are the parameter sets and 5 is an IDR slice; a single 5 also shows that the
  // picture was not split into slices.
  EXPECT_EQ(summarize(inspect_stream(output.value().bytes)),
            "annexB=true, nalTypes=[7, 8, 5], hasSps=true, hasPps=true, hasIdr=true");
}

TEST(H264Encoder, ReconfiguresOnceWhenThePictureSizeChanges) {
  auto encoder = H264Encoder::create().value();
  for (int frame = 0; frame < 3; ++frame)
    ASSERT_TRUE(encoder->encode(picture_of({1280, 720}, frame, PictureContent::ScreenLike)));
  auto resized = encoder->encode(picture_of({1024, 768}, 3, PictureContent::ScreenLike));
  ASSERT_TRUE(resized);
  // A decoder needs a new SPS to learn the new size.
  EXPECT_TRUE(inspect_stream(resized.value().bytes).has_sps);
  ASSERT_TRUE(encoder->encode(picture_of({1024, 768}, 4, PictureContent::ScreenLike)));
  // The setup for the first picture does not count, and the second picture at 1024x768 needs none.
  EXPECT_EQ(encoder->reconfigurations(), 1u);
}

TEST(H264Encoder, PicturesOfATinyWindowAreEncodedPaddedAndTheStreamGoesOn) {
  auto encoder = H264Encoder::create().value();
  // Encoded as 1170x16, 16x16 and 16x900 between two pictures of normal size; the last one shows
  // that the stream recovers.
  for (const PictureSize size : {PictureSize{1170, 820}, PictureSize{1170, 4}, PictureSize{2, 2}, PictureSize{14, 900},
                                 PictureSize{1170, 820}}) {
    auto output = encoder->encode(picture_of(size, 0, PictureContent::ScreenLike));
    ASSERT_TRUE(output) << size.width << "x" << size.height << ": " << output.error();
    EXPECT_FALSE(output.value().bytes.empty());
  }
}

struct RunSummary {
  int empty = 0;
  int idr = 0;
  bool idr_only_where_asked = true;  // at forced pictures and every 20th
};

// 120 pictures at 20 fps with the keyframe policy's forced IDR every 2 s.
RunSummary run(EncoderTuning tuning, PictureContent content) {
  auto encoder = H264Encoder::create(tuning).value();
  RunSummary summary;
  for (int frame = 0; frame < 120; ++frame) {
    // Forces pictures 0, 40 and 80: at 20 a second, 40 pictures are 2 s.
    if (frame % 40 == 0) encoder->force_idr();
    auto output = encoder->encode(picture_of({1600, 900}, frame, content)).value();
    if (output.bytes.empty()) ++summary.empty;
    if (!inspect_stream(output.bytes).has_idr) continue;
    ++summary.idr;
    // Multiples of 40 are multiples of 20, so one test covers both the forced pictures and the
    // intra period. A single IDR elsewhere turns the flag off for good.
    summary.idr_only_where_asked = summary.idr_only_where_asked && frame % 20 == 0;
  }
  return summary;
}

// OpenH264 2.3.1 in screen-content mode with frame skipping on: after a forced IDR
// it drops most pictures of screen content and keeps making unasked IDRs of moving
// content, so the agent sees a few pictures a second.
TEST(H264Encoder, FrameSkippingFallsIntoAnIdrStorm) {
  const auto screen = run({.screen_content = true, .frame_skipping = true}, PictureContent::ScreenLike);
  // More than 48 of the 120 pictures come out empty.
  EXPECT_GT(screen.empty, 120 * 4 / 10);
  const auto motion = run({.screen_content = true, .frame_skipping = true}, PictureContent::FullMotion);
  // Six is what the forced pictures and the intra period account for together; anything above that
  // was unasked.
  EXPECT_GT(motion.idr, 6);
  EXPECT_FALSE(motion.idr_only_where_asked);
}

TEST(H264Encoder, StreamConfigurationKeepsEveryPictureAndTheKeyframePolicy) {
  for (auto content : {PictureContent::ScreenLike, PictureContent::FullMotion}) {
    // Empty braces give the default tuning: camera mode without frame skipping.
    const auto summary = run({}, content);
    EXPECT_EQ(summary.empty, 0);
    EXPECT_EQ(summary.idr, 6);  // forced at 0, 40, 80 and the intra period at 20, 60, 100
    EXPECT_TRUE(summary.idr_only_where_asked);
  }
}

}  // namespace
}  // namespace quorvel::support
