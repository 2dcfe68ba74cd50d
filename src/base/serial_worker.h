#pragma once
// One thread that runs posted jobs one at a time, in the order they were posted.
// Posting never waits for a running job, so a slow job cannot hold up the caller
// (the UI thread). Going away lets the running job finish and drops those not begun.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quorvel {

class SerialWorker {
 public:
  SerialWorker() : thread_([this](const std::stop_token& stop) { run(stop); }) {}
  ~SerialWorker() {
    thread_.request_stop();
    wake_.notify_all();
  }
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job) {
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void run(const std::stop_token& stop) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
        if (stop.stop_requested()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::jthread thread_;  // last: it starts once the queue exists and is joined before the queue goes
};

}  // namespace quorvel
