#pragma once
// The WebRTC side of a session: the peer connection with its H.264 track and offer,
// the diagnostics of its state changes and candidates, and the sample writes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/serial_worker.h"
#include "platform/peer_connection.h"
#include "support_native/diagnostics.h"
#include "support_native/native_support_state.h"
#include "support_native/payloads.h"

namespace quorvel::support {

inline constexpr const char* kTrackId = "app-window";
inline constexpr const char* kStreamId = "os-quorvel-support";
inline constexpr const char* kH264Fmtp = "level-asymmetry-allowed=1;packetization-mode=1";
inline constexpr auto kSampleDuration = std::chrono::milliseconds(50);

struct PeerSetup {
  std::shared_ptr<platform::PeerConnection> peer;
  std::shared_ptr<platform::VideoTrack> track;
  std::string offer_sdp;
};

// The ICE servers of a configuration; servers without an address are left out.
std::vector<platform::IceServer> ice_servers_of(const NativeSessionConfig& config);

// "ok", "warning" for disconnected and closed, "failed" for failed (any case).
DiagnosticStatus connection_state_status(std::string_view state);

// Builds the peer connection, its track and the offer, set as local description.
// `keyframe_wanted` is raised when the connection comes up or the agent asks for a
// full picture, so the capture sends one at once.
Result<PeerSetup> create_peer_and_offer(const NativeSessionConfig& config, const Diagnostics& diagnostics,
                                        const SharedFlag& keyframe_wanted);

// What every sample write of a session shares.
struct SampleWriter {
  std::shared_ptr<platform::VideoTrack> track;
  SharedFlag first_frame_sent;
  // The write and its diagnostics happen only while the session is live.
  std::shared_ptr<SessionLiveness> liveness;
  // A sample left out because the send queue was full is counted here, warned about
  // once per session, and raises this flag: the agent's picture is broken from that
  // gap on until the next intra picture.
  SharedCount samples_dropped;
  SharedFlag keyframe_wanted;
  Diagnostics diagnostics;
};

// Hands one access unit to the track on the session's sample worker, after the ones
// handed before it; returns at once.
void write_sample(SerialWorker& sample_writes, SampleWriter writer, std::vector<std::uint8_t> access_unit,
                  bool keyframe);

}  // namespace quorvel::support
