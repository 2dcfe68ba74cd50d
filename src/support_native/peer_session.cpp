/*
 * Sets up the sending half of a WebRTC session and feeds it encoded frames. Setup builds the peer
 * with its observer, adds the track, edits the offer text, stores it for candidate lookup and only
 * then sets it as local description. From then on the stack's callbacks turn state changes into
 * diagnostics and gathered candidates into events. Frames take a separate path, through tasks on
 * the sample worker that run only while the session is live. Both paths meet in the keyframe flag,
 * which callbacks and dropped samples raise.
 */
#include "support_native/peer_session.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "support_native/sdp_text.h"

namespace quorvel::support {

std::vector<platform::IceServer> ice_servers_of(const NativeSessionConfig& config) {
  std::vector<platform::IceServer> servers;
  for (const auto& server : config.ice_servers)
    if (!server.urls.empty()) servers.push_back({server.urls, server.username, server.credential});
  return servers;
}

// States that match none of the names below, such as "new", "checking" or an empty string, count
// as Ok.
DiagnosticStatus connection_state_status(std::string_view state) {
  std::string lower(state);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "failed") return DiagnosticStatus::Failed;
  if (lower == "disconnected" || lower == "closed") return DiagnosticStatus::Warning;
  return DiagnosticStatus::Ok;
}

namespace {

// The local description, which candidates gathered later refer to by line index.
struct LocalDescription {
  // Guards `sdp`, which create_peer_and_offer writes and the candidate callback reads.
  std::mutex mutex;
  std::string sdp;
};

// Attaches the connectivity cause only to a failed state; a warning goes out without one.
void report_connection_state(const Diagnostics& diagnostics, std::string_view stage, std::string message,
                             const std::string& state) {
  const auto status = connection_state_status(state);
  diagnostics.emit_state(
      stage, status, std::move(message),
      status == DiagnosticStatus::Failed ? std::optional<std::string>(kConnectivityCause) : std::nullopt);
}

// Each callback captures its own copies of `diagnostics` and the shared pointers, so it stays
// usable after create_peer_and_offer has returned.
platform::PeerObserver observe(const Diagnostics& diagnostics, const std::shared_ptr<LocalDescription>& local,
                               const SharedFlag& keyframe_wanted) {
  platform::PeerObserver observer;
  observer.on_signaling_state = [diagnostics](const std::string& state) {
    diagnostics.emit_state("webrtc:signaling-state", DiagnosticStatus::Ok, "Signaling state changed: " + state);
  };
  observer.on_ice_gathering_state = [diagnostics](const std::string& state) {
    diagnostics.emit_state("webrtc:ice-gathering-state", DiagnosticStatus::Ok, "ICE gathering state changed: " + state);
  };
  observer.on_ice_connection_state = [diagnostics](const std::string& state) {
    report_connection_state(diagnostics, "webrtc:ice-connection-state", "ICE connection state changed: " + state,
                            state);
  };
  observer.on_connection_state = [diagnostics, keyframe_wanted](const std::string& state) {
    report_connection_state(diagnostics, "webrtc:peer-connection-state", "Peer connection state changed: " + state,
                            state);
    // Pictures sent before this were dropped by the stack: the agent needs an IDR now.
    if (state == "connected") keyframe_wanted->store(true);
  };
  observer.on_ice_candidate = [diagnostics, local](unsigned mline, const std::string& text) {
    std::optional<MediaIdentity> media;
    {
      // Held only for the lookup. The identity owns its strings, so the diagnostics and the
      // delivery below run without the lock.
      std::lock_guard lock(local->mutex);
      media = media_identity(local->sdp, mline);
    }
    // Accepts the candidate with or without the "a=" of an SDP line; the payload carries it
    // without.
    std::string_view attribute = text;
    if (attribute.starts_with("a=")) attribute.remove_prefix(2);
    // The index must fit the 16-bit field of the payload: 65536 would wrap to 0 and name the wrong
    // media section.
    if (!media || !attribute.starts_with("candidate:") || mline > 65535) return;  // not convertible: dropped
    NativeIceCandidate candidate{std::string(attribute), media->mid, static_cast<std::uint16_t>(mline),
                                 media->ice_ufrag};
    diagnostics.emit("webrtc:ice-candidate", DiagnosticStatus::Ok, "Native ICE candidate gathered",
                     candidate.candidate);
    deliver(diagnostics.events(), "support:native-ice-candidate", to_json(candidate));
  };
  observer.on_keyframe_request = [keyframe_wanted] { keyframe_wanted->store(true); };
  return observer;
}

}  // namespace

// Each step that fails returns its error at once, so a PeerSetup exists only when the local
// description has been set.
Result<PeerSetup> create_peer_and_offer(const NativeSessionConfig& config, const Diagnostics& diagnostics,
                                        const SharedFlag& keyframe_wanted) {
  diagnostics.emit("create-offer:start", DiagnosticStatus::Ok, "Creating native WebRTC peer connection");
  // Shared with the candidate callback, which has to exist before there is an offer; until then
  // the text is empty.
  auto local = std::make_shared<LocalDescription>();
  auto peer = platform::create_peer_connection(
      platform::PeerOptions{ice_servers_of(config), platform::loopback_candidates_requested()},
      observe(diagnostics, local, keyframe_wanted));
  if (!peer) return fail(peer.error());
  diagnostics.emit("webrtc:peer-created", DiagnosticStatus::Ok, "Native WebRTC peer connection created");
  // A warning, not an error: setup goes on with the servers the stack did take.
  if (const auto& unused = peer.value()->unused_ice_server_urls(); !unused.empty()) {
    std::string urls;
    for (const auto& url : unused) urls += (urls.empty() ? "" : ", ") + url;
    diagnostics.emit("webrtc:ice-servers-unused", DiagnosticStatus::Warning,
                     "ICE server addresses left out: the native WebRTC stack takes one STUN server", urls,
                     "Only the first STUN server is tried; the connection may need another");
  }

  auto track = peer.value()->add_h264_track({kTrackId, kStreamId});
  if (!track) return fail(track.error());
  diagnostics.emit("webrtc:track-created", DiagnosticStatus::Ok, "Native H.264 video track created");

  auto created = peer.value()->create_offer();
  if (!created) return fail(created.error());
  // The edited text, not the one the stack created, is what gets stored, set and returned, so
  // candidate lookup, the local description and the agent all work from the same offer.
  std::string offer = with_h264_fmtp(with_msid(created.value(), kStreamId, kTrackId), kH264Fmtp);
  diagnostics.emit("webrtc:offer-sdp", DiagnosticStatus::Ok, "Native WebRTC offer SDP", summarize_offer_sdp(offer));
  diagnostics.emit("webrtc:offer-created", DiagnosticStatus::Ok, "Native WebRTC offer created");

  {
    // Stored before set_local_offer because setting the local description starts candidate
    // gathering. A candidate that found the text still empty would match no media section and be
    // dropped. The block releases the lock first, so a callback that fires during the call can
    // take it.
    std::lock_guard lock(local->mutex);
    local->sdp = offer;
  }
  if (auto set = peer.value()->set_local_offer(offer); !set) return fail(set.error());
  diagnostics.emit("webrtc:local-description-set", DiagnosticStatus::Ok, "Native WebRTC local description set");
  return PeerSetup{std::move(peer).value(), std::move(track).value(), std::move(offer)};
}

// The task owns the writer's shared pointers and the bytes, so the caller may let go of its own. A
// failed write is reported and ends that task alone; later samples are still tried.
void write_sample(SerialWorker& sample_writes, SampleWriter writer, std::vector<std::uint8_t> access_unit,
                  bool keyframe) {
  // `mutable` lets the task move the bytes on into the track instead of copying them.
  sample_writes.post([writer = std::move(writer), bytes = std::move(access_unit), keyframe]() mutable {
    // Held through the write and its diagnostics, so code that takes this mutex to end the session
    // waits for a running sample, and samples still queued then return at the check below.
    const std::lock_guard live(writer.liveness->mutex);
    if (!writer.liveness->live) return;
    const auto& diagnostics = writer.diagnostics;
    auto written = writer.track->write_sample(std::move(bytes), kSampleDuration, keyframe);
    if (!written) {
      diagnostics.emit_failure("media:write-sample-failed", "Failed to write encoded frame to WebRTC track",
                               written.error());
      return;
    }
    if (written.value() == platform::SampleFate::DroppedQueueFull) {
      // Raised on every drop, while the warning below goes out once.
      writer.keyframe_wanted->store(true);
      // fetch_add returns the count before the addition: the first drop sees 0 and warns, the
      // second sees 1 and is only counted.
      if (writer.samples_dropped->fetch_add(1) == 0)
        diagnostics.emit("media:sample-dropped", DiagnosticStatus::Warning,
                         "Encoded frame dropped: the WebRTC send queue is full", std::nullopt,
                         likely_cause_for("media:sample-dropped"));
      return;
    }
    // The fate is tested first, so a sample that was not queued leaves the flag alone. exchange
    // returns the old value, which is false for just one task.
    if (written.value() == platform::SampleFate::Queued && !writer.first_frame_sent->exchange(true))
      diagnostics.emit("media:first-frame-sent", DiagnosticStatus::Ok,
                       "First encoded video frame written to WebRTC track");
  });
}

}  // namespace quorvel::support
