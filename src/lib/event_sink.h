#pragma once
// Named events from native code to the page. Implementations are safe to call from
// any thread; delivery happens on the UI thread in the order of the calls.
#include <nlohmann/json.hpp>
#include <string_view>

namespace quorvel {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, const nlohmann::json& payload) = 0;

  // For payloads whose key order is part of their format (diagnostic records, ICE
  // candidates). Sinks that serialise themselves should override this to keep the
  // order; the fallback re-sorts the keys.
  virtual void emit_ordered(std::string_view event, const nlohmann::ordered_json& payload) {
    emit(event, nlohmann::json::parse(payload.dump()));
  }
};

}  // namespace quorvel
