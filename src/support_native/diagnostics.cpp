/*
 * Builds the diagnostic records of a session and sends them to the event sink. The three emit
 * methods differ in where the detail and the likely cause come from, and all end in `send`, which
 * stamps the time, makes the JSON once and delivers it under both event names. Diagnostics keeps
 * only a pointer to the sink, so the sink must outlive it and its copies.
 */
#include "support_native/diagnostics.h"

#include <array>
#include <exception>
#include <utility>

namespace quorvel::support {

std::string_view status_name(DiagnosticStatus status) {
  switch (status) {
    case DiagnosticStatus::Ok:
      return "ok";
    case DiagnosticStatus::Warning:
      return "warning";
    case DiagnosticStatus::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators. Without a default label the compiler can warn
  // when a new status has no case.
  return "failed";
}

std::int64_t unix_millis(std::chrono::system_clock::time_point now) {
  const auto since_epoch = now.time_since_epoch();
  // Tested before the conversion, which rounds toward zero: 1,999 microseconds give 1, while a
  // time before the epoch would come out negative.
  if (since_epoch.count() < 0) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

// The array size must match the list: too small does not compile, and too large adds empty entries
// that an empty stage would match.
std::optional<std::string> likely_cause_for(std::string_view stage) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCauses{{
      {"capture:failed", "Native app-window capture failed on the client machine"},
      {"encoder:failed", "Video encoder failed on the client machine"},
      {"encoder:empty-frame", "Encoder produced empty output"},
      {"websocket:disconnected", "Network connection to support server was interrupted"},
      {"turn:credentials-failed", "TURN credential/API configuration issue"},
      {"media:write-sample-failed", "Encoded frames could not be written to the WebRTC media track"},
      {"media:sample-dropped", "The network or the sending side cannot keep up with the video stream"},
      {"webrtc:ice-connection-state", kConnectivityCause},
      {"media:first-frame-received-timeout", "Video stream connected but no frames were received"},
  }};
  for (const auto& [known_stage, cause] : kCauses)
    if (known_stage == stage) return std::string(cause);
  return std::nullopt;
}

namespace {
// An absent text becomes null, but an empty one stays "", so readers can tell them apart.
nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json to_json(const DiagnosticRecord& record) {
  nlohmann::ordered_json json;
  json["sessionId"] = record.session_id;
  json["side"] = "client";
  json["stage"] = record.stage;
  json["status"] = status_name(record.status);
  json["message"] = record.message;
  json["detail"] = text_or_null(record.detail);
  json["likelyCause"] = text_or_null(record.likely_cause);
  json["timestampMs"] = record.timestamp_ms;
  return json;
}

// Drops exceptions derived from std::exception; anything else thrown still reaches the caller.
void deliver(EventSink& events, std::string_view event, const nlohmann::ordered_json& payload) {
  try {
    events.emit(event, payload);
  } catch (const std::exception&) {
  }
}

// The likely cause is taken as given, with no lookup by stage, even for a warning or a failure.
void Diagnostics::emit(std::string_view stage, DiagnosticStatus status, std::string_view message,
                       std::optional<std::string> detail, std::optional<std::string> likely_cause) const {
  send(DiagnosticRecord{session_id_, std::string(stage), status, std::string(message), std::move(detail),
                        std::move(likely_cause)});
}

void Diagnostics::emit_state(std::string_view stage, DiagnosticStatus status, std::string message,
                             std::optional<std::string> likely_cause) const {
  send(DiagnosticRecord{session_id_, std::string(stage), status, std::move(message), std::nullopt,
                        std::move(likely_cause)});
}

// A stage that is not in the table of causes is still sent, with a null likelyCause.
void Diagnostics::emit_failure(std::string_view stage, std::string message, std::optional<std::string> detail) const {
  send(DiagnosticRecord{session_id_, std::string(stage), DiagnosticStatus::Failed, std::move(message),
                        std::move(detail), likely_cause_for(stage)});
}

// Both events carry the same payload and so the same time stamp. As `deliver` swallows a failure
// of the first, the second is still tried.
void Diagnostics::send(DiagnosticRecord record) const {
  record.timestamp_ms = unix_millis(std::chrono::system_clock::now());
  const auto payload = to_json(record);
  deliver(*events_, kStatusEvent, payload);
  deliver(*events_, kDiagnosticEvent, payload);
}

}  // namespace quorvel::support
