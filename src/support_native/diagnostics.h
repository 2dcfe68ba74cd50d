#pragma once
// The diagnostic record: every notable step of a support session reports itself
// with one, sent on two events back to back. It is the only trace the native side
// keeps, so support staff can tell where a stream got stuck.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/event_sink.h"

namespace quorvel::support {

enum class DiagnosticStatus { Ok, Warning, Failed };

struct DiagnosticRecord {
  std::string session_id;
  std::string stage;
  DiagnosticStatus status = DiagnosticStatus::Ok;
  std::string message;
  std::optional<std::string> detail;
  std::optional<std::string> likely_cause;
  std::int64_t timestamp_ms = 0;
};

inline constexpr std::string_view kStatusEvent = "support:native-status";
inline constexpr std::string_view kDiagnosticEvent = "support:diagnostic";
inline constexpr std::string_view kConnectivityCause = "Firewall, proxy, or TURN/WebRTC connectivity issue";

std::string_view status_name(DiagnosticStatus status);

// Milliseconds since the Unix epoch, truncated; 0 for a clock set before 1970.
std::int64_t unix_millis(std::chrono::system_clock::time_point now);

// The hint shown to support staff for a failed stage, looked up by exact name.
std::optional<std::string> likely_cause_for(std::string_view stage);

// All eight keys, always present, in the order of the record's format.
nlohmann::ordered_json to_json(const DiagnosticRecord& record);

// Sends one event; a failure to send is ignored so it never stops the step it reports.
void deliver(EventSink& events, std::string_view event, const nlohmann::ordered_json& payload);

// The builders of one session: each stamps the record and sends it on both events.
class Diagnostics {
 public:
  Diagnostics(EventSink& events, std::string session_id) : events_(&events), session_id_(std::move(session_id)) {}

  // A step with a fixed message.
  void emit(std::string_view stage, DiagnosticStatus status, std::string_view message,
            std::optional<std::string> detail = std::nullopt,
            std::optional<std::string> likely_cause = std::nullopt) const;
  // A step whose message was composed at run time (connection state changes).
  void emit_state(std::string_view stage, DiagnosticStatus status, std::string message,
                  std::optional<std::string> likely_cause = std::nullopt) const;
  // A failed step; the likely cause comes from the stage.
  void emit_failure(std::string_view stage, std::string message, std::optional<std::string> detail) const;

  const std::string& session_id() const { return session_id_; }
  EventSink& events() const { return *events_; }

 private:
  void send(DiagnosticRecord record) const;

  EventSink* events_;
  std::string session_id_;
};

}  // namespace quorvel::support
