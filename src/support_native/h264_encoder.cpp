/*
 * Wraps an OpenH264 encoder so that each I420 picture yields one access unit. encode pads a
 * picture that is too small, lets configure set up the library again if the size differs from the
 * last one, applies a pending IDR request and copies the NAL units out. The library object lives
 * from create to the destructor, but it is initialised only with the first picture, when the size
 * is known. Failures come back as error text carrying the library's code.
 */
#include "support_native/h264_encoder.h"

#include <wels/codec_api.h>

#include <algorithm>
#include <cstring>

namespace quorvel::support {

namespace {
constexpr int kTargetBitrate = 1'800'000;
// Matches the capture's pacing of one frame per 50 ms.
constexpr float kMaxFrameRate = 20.0f;
// Counted in pictures: at 20 a second the encoder makes an intra picture of its own each second,
// besides the forced ones.
constexpr unsigned kIntraPeriod = 20;

// OpenH264 refuses a picture under 16 pixels on a side, which a window dragged a few
// pixels tall produces, and a refusal ends the capture. Such a picture is encoded
// padded with black instead, so the stream goes on and recovers when the window grows.
constexpr std::uint32_t kMinEncodedSide = 16;

// Returns a reference to one of its two arguments, so the result lasts only as long as they do and
// until padded is filled again. A 1170x4 picture becomes 1170x16 with twelve black rows below; a
// large enough one is passed through without a copy.
const I420Picture& encodable(const I420Picture& picture, I420Picture& padded) {
  const auto [width, height] = picture.size;
  const PictureSize size{std::max(width, kMinEncodedSide), std::max(height, kMinEncodedSide)};
  if (size == picture.size) return picture;
  padded.size = size;
  // assign overwrites the whole plane, so no pixels of an earlier small picture remain.
  padded.y.assign(std::size_t{size.width} * size.height, 16);  // studio-swing black
  // 128 is neutral chroma, so the padding has no colour.
  padded.u.assign(std::size_t{size.width / 2} * (size.height / 2), 128);
  padded.v.assign(padded.u.size(), 128);
  // Offsets in pointers: an iterator takes a signed distance.
  for (std::uint32_t row = 0; row < height; ++row)
    std::copy_n(picture.y.data() + std::size_t{row} * width, width, padded.y.data() + std::size_t{row} * size.width);
  for (std::uint32_t row = 0; row < height / 2; ++row) {
    // The two planes have different row lengths: for 14x900 padded to 16x900, chroma row 1 is read
    // from offset 7 and written at offset 8.
    const auto from = std::size_t{row} * (width / 2), to = std::size_t{row} * (size.width / 2);
    std::copy_n(picture.u.data() + from, width / 2, padded.u.data() + to);
    std::copy_n(picture.v.data() + from, width / 2, padded.v.data() + to);
  }
  return padded;
}
}  // namespace

void fill_encoder_parameters(SEncParamExt& parameters, PictureSize size, EncoderTuning tuning) {
  parameters.iUsageType = tuning.screen_content ? SCREEN_CONTENT_REAL_TIME : CAMERA_VIDEO_REAL_TIME;
  parameters.iPicWidth = static_cast<int>(size.width);
  parameters.iPicHeight = static_cast<int>(size.height);
  parameters.iTargetBitrate = kTargetBitrate;
  // Equal to the target, which leaves no allowance for bursts above it.
  parameters.iMaxBitrate = kTargetBitrate;
  parameters.iRCMode = RC_BITRATE_MODE;
  parameters.fMaxFrameRate = kMaxFrameRate;
  parameters.iTemporalLayerNum = 1;
  parameters.iSpatialLayerNum = 1;
  parameters.iComplexityMode = MEDIUM_COMPLEXITY;
  parameters.uiIntraPeriod = kIntraPeriod;
  parameters.eSpsPpsIdStrategy = INCREASING_ID;
  parameters.bPrefixNalAddingCtrl = false;
  // When this is on, the library may drop a picture, which encode returns as empty bytes.
  parameters.bEnableFrameSkip = tuning.frame_skipping;
  parameters.iMinQp = 0;
  parameters.iMaxQp = 51;
  parameters.iMultipleThreadIdc = 1;
  parameters.bEnableLongTermReference = false;
  parameters.bEnableDenoise = false;
  parameters.bEnableSceneChangeDetect = true;
  parameters.bEnableAdaptiveQuant = false;
  parameters.bEnableBackgroundDetection = false;
  parameters.iLoopFilterDisableIdc = 0;   // deblocking on
  parameters.iEntropyCodingModeFlag = 0;  // CAVLC: Baseline

  // With one spatial layer, entry 0 is the whole stream and repeats the size, rate and bitrate set
  // above.
  SSpatialLayerConfig& layer = parameters.sSpatialLayers[0];
  layer.iVideoWidth = parameters.iPicWidth;
  layer.iVideoHeight = parameters.iPicHeight;
  layer.fFrameRate = kMaxFrameRate;
  layer.iSpatialBitrate = kTargetBitrate;
  layer.iMaxSpatialBitrate = kTargetBitrate;
  layer.uiProfileIdc = PRO_BASELINE;
  layer.uiLevelIdc = LEVEL_UNKNOWN;  // the encoder chooses
  layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
  layer.sSliceArgument.uiSliceNum = 1;
}

// Makes the library object and silences its log; the stream is not configured until a picture
// arrives.
Result<std::unique_ptr<H264Encoder>> H264Encoder::create(EncoderTuning tuning) {
  ISVCEncoder* encoder = nullptr;
  if (WelsCreateSVCEncoder(&encoder) != 0 || !encoder) return fail("Unable to create the OpenH264 encoder");
  int trace_level = WELS_LOG_QUIET;
  encoder->SetOption(ENCODER_OPTION_TRACE_LEVEL, &trace_level);
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<H264Encoder>(new H264Encoder(encoder, tuning));
}

H264Encoder::~H264Encoder() {
  // A created encoder that never got a picture, or whose last configuration was refused, has
  // nothing to uninitialise, but it still has to be destroyed.
  if (initialised_) encoder_->Uninitialize();
  WelsDestroySVCEncoder(encoder_);
}

// Only notes the wish, since the library may not be initialised yet. Several calls before one
// picture give one IDR.
void H264Encoder::force_idr() { idr_pending_ = true; }

Outcome H264Encoder::configure(PictureSize size) {
  if (initialised_ && configured_size_ == size) return succeeded();
  if (initialised_) {
    encoder_->Uninitialize();
    // Lowered before the new attempt: if InitializeExt refuses, the next encode tries again and
    // the destructor does not uninitialise twice.
    initialised_ = false;
    // The first configuration does not pass here, so only changes of size are counted.
    ++reconfigurations_;
  }
  SEncParamExt parameters;
  encoder_->GetDefaultParams(&parameters);  // fields the stream does not fix keep the library's defaults
  fill_encoder_parameters(parameters, size, tuning_);
  if (const int code = encoder_->InitializeExt(&parameters); code != cmResultSuccess)
    return fail("OpenH264 refused the configuration for " + std::to_string(size.width) + "x" +
                std::to_string(size.height) + " (" + std::to_string(code) + ")");
  int format = videoFormatI420;
  encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
  initialised_ = true;
  configured_size_ = size;
  return succeeded();
}

Result<EncodedPicture> H264Encoder::encode(const I420Picture& given) {
  // Padding comes first, so configure compares padded sizes: going from 1170x4 to 1170x10 keeps
  // 1170x16 and needs no new setup.
  const I420Picture& picture = encodable(given, padded_);
  if (auto configured = configure(picture.size); !configured) return fail(configured.error());
  // Has to follow configure, as setting the library up again would lose a request made before it.
  // If configure fails, the request stays pending.
  if (idr_pending_) {
    encoder_->ForceIntraFrame(true);
    idr_pending_ = false;
  }

  const int width = static_cast<int>(picture.size.width);
  SSourcePicture source;
  std::memset(&source, 0, sizeof source);
  source.iColorFormat = videoFormatI420;
  source.iPicWidth = width;
  source.iPicHeight = static_cast<int>(picture.size.height);
  source.iStride[0] = width;
  // The planes are packed without gaps, so the stride equals the row width, and half of it for
  // chroma.
  source.iStride[1] = source.iStride[2] = width / 2;
  // The library's struct takes non-const pointers, hence the casts.
  source.pData[0] = const_cast<unsigned char*>(picture.y.data());
  source.pData[1] = const_cast<unsigned char*>(picture.u.data());
  source.pData[2] = const_cast<unsigned char*>(picture.v.data());
  source.uiTimeStamp = 0;

  SFrameBSInfo info;
  std::memset(&info, 0, sizeof info);
  if (const int code = encoder_->EncodeFrame(&source, &info); code != cmResultSuccess)
    return fail("OpenH264 failed to encode a picture (" + std::to_string(code) + ")");

  EncodedPicture encoded;
  // A skipped picture is a success with empty bytes, which the caller must check for.
  if (info.eFrameType == videoFrameTypeSkip) return encoded;
  encoded.keyframe = info.eFrameType == videoFrameTypeIDR || info.eFrameType == videoFrameTypeI;
  for (int layer = 0; layer < info.iLayerNum; ++layer) {
    const SLayerBSInfo& bits = info.sLayerInfo[layer];
    std::size_t size = 0;
    // The NAL units of a layer lie back to back in pBsBuf, so the sum of their lengths is the size
    // to copy: lengths 12 and 8 give 20 bytes.
    for (int nal = 0; nal < bits.iNalCount; ++nal) size += static_cast<std::size_t>(bits.pNalLengthInByte[nal]);
    // Copied, because the buffer belongs to the encoder and is reused by later pictures.
    encoded.bytes.insert(encoded.bytes.end(), bits.pBsBuf, bits.pBsBuf + size);
  }
  return encoded;
}

}  // namespace quorvel::support
