#pragma once
// Named events from native code to the page. Implementations are safe to call from
// any thread; delivery happens on the UI thread in the order of the calls.
#include <nlohmann/json.hpp>
#include <string_view>

namespace quorvel {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Keys reach the page in the payload's own order, which is part of some formats
  // (diagnostic records, ICE candidates); a plain json payload converts with its keys sorted.
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace quorvel
