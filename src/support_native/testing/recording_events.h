#pragma once
// Test helper: an event sink that keeps what was sent, in order, with key order intact.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/event_sink.h"

namespace quorvel::support {

struct SentEvent {
  std::string name;
  nlohmann::ordered_json payload;
};

class RecordingEvents final : public EventSink {
 public:
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(event), payload});
    }
    changed_.notify_all();
    if (listener) listener(event, payload);
  }

  // Called after each event is recorded, on the sending thread; set before use.
  std::function<void(std::string_view, const nlohmann::ordered_json&)> listener;

  std::vector<SentEvent> all() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  // The stages of the "support:diagnostic" events, in order.
  std::vector<std::string> stages() const {
    std::vector<std::string> stages;
    for (const auto& event : all())
      if (event.name == "support:diagnostic") stages.push_back(event.payload["stage"]);
    return stages;
  }

  // Waits until `done(events)` holds or the timeout passes; whether it held.
  bool wait_for(const std::function<bool(const std::vector<SentEvent>&)>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(events_); });
  }

  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SentEvent> events_;
};

}  // namespace quorvel::support
