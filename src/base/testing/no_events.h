#pragma once
// Test helper: an event sink for code under test whose events the test does not read.
#include "base/event_sink.h"

namespace quorvel::testing {

class NoEvents final : public EventSink {
 public:
  void emit(std::string_view, const nlohmann::ordered_json&) override {}
};

}  // namespace quorvel::testing
