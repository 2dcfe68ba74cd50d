#include "support_native/support_commands.h"

#include "support_native/capture_start.h"
#include "support_native/native_support_state.h"
#include "support_native/payloads.h"
#include "support_native/peer_session.h"

namespace quorvel {

using nlohmann::json;
using namespace support;

namespace {

NativeSupportState& state_of(const CommandCall& call) { return call.services.state.get<NativeSupportState>(); }

struct ActivePeer {
  std::shared_ptr<platform::PeerConnection> peer;
  std::uint64_t generation = 0;  // of the session it belongs to
  std::string session_id;
};

Result<ActivePeer> peer_for_active_session(NativeSupportState& state) {
  return state.session.with([](std::optional<NativeSupportSession>& session) -> Result<ActivePeer> {
    if (!session) return fail(kSessionNotActive);
    return ActivePeer{session->peer, session->generation, session->session_id};
  });
}

// Only for the session of `generation`: one stopped or replaced meanwhile is not active.
Outcome start_capture_for_active_session(NativeSupportState& state, EventSink& events, std::uint64_t generation) {
  // Held for the whole start, so a stop waits until the capture runs or has failed.
  return state.session.with([&](std::optional<NativeSupportSession>& session) -> Outcome {
    if (!session || session->generation != generation) return fail(kSessionNotActive);
    return start_capture(*session, events);
  });
}

// Ends a session taken out of the state. Failures of its parts are not reported,
// so the stop always completes.
void end_session(NativeSupportSession session, EventSink& events) {
  const Diagnostics diagnostics(events, session.session_id);
  diagnostics.emit("support:stop", DiagnosticStatus::Ok, "Stopping native support stream");
  {
    // Waits for a sample write in progress; the tasks still queued then do nothing.
    const std::lock_guard live(session.liveness->mutex);
    session.liveness->live = false;
  }
  if (session.capture) session.capture->stop();
  if (session.peer) session.peer->close();
  diagnostics.emit("support:stopped", DiagnosticStatus::Ok, "Native support stream stopped");
}

CommandResult create_offer(const CommandCall& call) {
  auto& state = state_of(call);
  const auto config = decode_session_config(call.args.at("config"));
  const Diagnostics diagnostics(call.services.events, config.session_id);
  diagnostics.emit("create-offer:start", DiagnosticStatus::Ok, "Starting native support offer");

  std::uint64_t generation = 0;
  auto set = state.active_session_id.update([&](auto& id) {
    id = config.session_id;
    generation = state.generation.fetch_add(1) + 1;
  });
  if (!set) return fail(set.error());

  auto keyframe_wanted = std::make_shared<std::atomic<bool>>(false);
  auto setup = create_peer_and_offer(config, diagnostics, keyframe_wanted);
  if (!setup) return fail(setup.error());

  NativeSupportSession session;
  session.generation = generation;
  session.window = call.window;
  session.session_id = config.session_id;
  session.peer = setup.value().peer;
  session.track = setup.value().track;
  session.keyframe_wanted = std::move(keyframe_wanted);

  std::optional<NativeSupportSession> replaced;
  bool superseded = false;
  auto stored = state.session.update([&](auto& slot) {
    // A stop or a newer offer came while the peer was made: this session is over before
    // it was stored, and its peer must not stay open gathering candidates.
    superseded = state.generation.load() != generation;
    if (superseded) return;
    replaced = std::move(slot);
    slot = std::move(session);
  });
  if (!stored || superseded) {
    setup.value().peer->close();
    return fail(stored ? kSessionNotActive : stored.error());
  }
  // An offer without a stop in between would otherwise leave the old capture
  // running and its peer connection open.
  if (replaced) end_session(std::move(*replaced), call.services.events);

  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  result["description"] = to_json(NativeSessionDescription{"offer", setup.value().offer_sdp});
  return result;
}

CommandResult set_answer(const CommandCall& call) {
  auto& state = state_of(call);
  const auto description = decode_session_description(call.args.at("description"));
  auto active = peer_for_active_session(state);
  if (!active) return fail(active.error());
  if (description.type != "answer") return fail("Native support expected an answer SDP");
  if (auto applied = active.value().peer->set_remote_answer(description.sdp); !applied) return fail(applied.error());
  if (auto started = start_capture_for_active_session(state, call.services.events, active.value().generation); !started)
    return fail(started.error());
  return json(nullptr);
}

CommandResult add_ice_candidate(const CommandCall& call) {
  const auto candidate = decode_ice_candidate(call.args.at("candidate"));
  auto active = peer_for_active_session(state_of(call));
  if (!active) return fail(active.error());
  std::optional<unsigned> mline;
  if (candidate.sdp_mline_index) mline = *candidate.sdp_mline_index;
  if (auto added = active.value().peer->add_remote_candidate({candidate.candidate, candidate.sdp_mid, mline}); !added) {
    Diagnostics(call.services.events, active.value().session_id)
        .emit("webrtc:remote-candidate-refused", DiagnosticStatus::Warning, "Remote ICE candidate refused",
              added.error() + " (" + candidate.candidate + ")");
    return fail(added.error());
  }
  return json(nullptr);
}

CommandResult save_next_frame(const CommandCall& call) {
  auto requested = state_of(call).session.with([&](std::optional<NativeSupportSession>& session) -> Outcome {
    if (!session) return fail(kSessionNotActive);
    session->save_next_frame->store(true);
    Diagnostics(call.services.events, session->session_id)
        .emit("capture:debug-frame-requested", DiagnosticStatus::Ok, "Next captured frame will be saved to disk");
    return succeeded();
  });
  if (!requested) return fail(requested.error());
  return json(nullptr);
}

CommandResult stop(const CommandCall& call) {
  auto& state = state_of(call);
  const auto cleared = state.active_session_id.update([](auto& id) { id.reset(); });
  state.generation.fetch_add(1);  // before the session is taken: an offer under way then stores nothing
  // The session is ended even when the id slot is broken, so that its capture thread is
  // never left running; the broken slot is still reported. A broken session slot counts
  // as empty.
  std::optional<NativeSupportSession> taken;
  (void)state.session.update([&](auto& slot) { taken = std::exchange(slot, std::nullopt); });
  if (taken) end_session(std::move(*taken), call.services.events);
  if (!cleared) return fail(cleared.error());
  return json(nullptr);
}

}  // namespace

void manage_support_state(StateRegistry& registry) { registry.manage(std::make_shared<NativeSupportState>()); }

void add_support_commands(CommandTable& table) {
  table.add({"native_support_available", RunsOn::AsyncRuntime, {}, [](const CommandCall&) -> CommandResult {
               return json(true);
             }});
  table.add({"native_support_create_offer", RunsOn::AsyncRuntime, {{"config", session_config_check()}}, create_offer});
  table.add(
      {"native_support_set_answer", RunsOn::AsyncRuntime, {{"description", session_description_check()}}, set_answer});
  table.add({"native_support_add_ice_candidate",
             RunsOn::AsyncRuntime,
             {{"candidate", ice_candidate_check()}},
             add_ice_candidate});
  table.add({"native_support_save_next_frame", RunsOn::AsyncRuntime, {}, save_next_frame});
  table.add({"native_support_stop", RunsOn::AsyncRuntime, {}, stop});
}

}  // namespace quorvel
