#pragma once
// The WebRTC stack behind one small interface: a peer connection that sends one
// encoded H.264 track. Product code (the support session) drives it and reports
// every step; the stack lives in the platform layer (GStreamer webrtcbin on Linux).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quorvel::platform {

struct IceServer {
  std::vector<std::string> urls;  // stun:, turn: or turns: URIs
  std::string username;
  std::string credential;
};

// Called on the stack's own threads; each handler must return quickly and never
// call back into the peer connection.
struct PeerObserver {
  std::function<void(const std::string& state)> on_signaling_state;
  std::function<void(const std::string& state)> on_ice_gathering_state;
  std::function<void(const std::string& state)> on_ice_connection_state;
  std::function<void(const std::string& state)> on_connection_state;
  std::function<void(unsigned mline_index, const std::string& candidate)> on_ice_candidate;
  std::function<void()> on_keyframe_request;  // the receiver asked for a full picture
};

struct VideoTrackSpec {
  std::string track_id;
  std::string stream_id;
};

// What became of a sample handed to the track.
enum class SampleFate {
  Queued,            // on its way to the sender
  DroppedQueueFull,  // the sender's queue was full (the sender falls behind): left out
  DroppedClosed,     // the connection is closed
};

class VideoTrack {
 public:
  virtual ~VideoTrack() = default;
  // One Annex B access unit.
  virtual Result<SampleFate> write_sample(std::vector<std::uint8_t> access_unit, std::chrono::nanoseconds duration,
                                          bool keyframe) = 0;
};

struct RemoteCandidate {
  std::string candidate;  // "candidate:…"; empty text is the remote end of candidates
  std::optional<std::string> sdp_mid;
  std::optional<unsigned> sdp_mline_index;
};

class PeerConnection {
 public:
  virtual ~PeerConnection() = default;
  virtual Result<std::shared_ptr<VideoTrack>> add_h264_track(const VideoTrackSpec& spec) = 0;
  // The offer as the stack writes it; it need not name the track yet (webrtcbin
  // does so only once media flows), so the caller puts the ids in.
  virtual Result<std::string> create_offer() = 0;
  virtual Outcome set_local_offer(const std::string& sdp) = 0;
  // Fails with "Applying the answer failed: …" when the stack refuses it, gives no
  // reply within the step deadline, or the connection is closed meanwhile.
  virtual Outcome set_remote_answer(const std::string& sdp) = 0;
  // Fails with the reason when the stack refuses the candidate (it would drop it unused).
  virtual Outcome add_remote_candidate(const RemoteCandidate& candidate) = 0;
  // ICE server addresses of the options that the stack cannot use, as given.
  virtual const std::vector<std::string>& unused_ice_server_urls() const = 0;
  // Shuts ICE, DTLS and the transceiver down; returns when done. Safe to repeat.
  virtual void close() = 0;
};

struct PeerOptions {
  std::vector<IceServer> ice_servers;
  // Gather host candidates on 127.0.0.1 too: only for tests on a machine without
  // other interfaces, where the agent's browser runs beside the app.
  bool loopback_candidates = false;
  // How long a step (an offer, a description) may wait for the stack's reply.
  std::chrono::milliseconds step_deadline = std::chrono::seconds(10);
};

Result<std::shared_ptr<PeerConnection>> create_peer_connection(const PeerOptions& options, PeerObserver observer);

// Loads the WebRTC stack and its plugins now, on the calling thread, so that the first
// session does not wait for it. Safe to call from any thread, any number of times.
void prepare_peer_connections();

// Whether the environment asks for loopback candidates (QUORVEL_SUPPORT_LOOPBACK_ICE=1).
bool loopback_candidates_requested();

}  // namespace quorvel::platform
