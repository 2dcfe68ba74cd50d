/*
 * Worker threads take tasks from one queue in the order they were posted. The mutex guards the
 * queue and the stopping flag together, and the condition variable announces a change to either.
 */
#include "lib/task_runner.h"

#include <cstdio>
#include <exception>

namespace quorvel {

TaskRunner::TaskRunner(unsigned worker_count) {
  workers_.reserve(worker_count);
  for (unsigned i = 0; i < worker_count; ++i) workers_.emplace_back([this] { work(); });
}

TaskRunner::~TaskRunner() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker that has just found nothing to do cannot miss the
    // notification before it sleeps.
    stopping_ = true;
  }
  wake_.notify_all();
  // Joining here keeps the queue, mutex and condition variable alive until the last worker has
  // left them.
  workers_.clear();  // jthread joins
}

bool TaskRunner::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void TaskRunner::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // An empty queue after the wait means the runner is stopping; while tasks remain, workers go
      // on taking them.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // A task that throws must not take the worker (and the process) with it.
    try {
      // The lock is released by now, so a task may itself call post().
      task();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quorvel: background task failed: %s\n", error.what());
    }
  }
}

}  // namespace quorvel
