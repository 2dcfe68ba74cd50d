#pragma once
// The async runtime: a fixed pool of worker threads that runs posted tasks. Its
// handle can be copied to any thread (the capture thread schedules work on it).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel {

class TaskRunner {
 public:
  explicit TaskRunner(unsigned worker_count);
  ~TaskRunner();  // runs the tasks already posted, then joins the workers
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Returns false once the runner is shutting down; the task is then dropped.
  bool post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace quorvel
