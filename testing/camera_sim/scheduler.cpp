/*
 * Runs jobs on one worker thread in order of due time, then of a sequence number, so jobs due at
 * the same instant run in the order scheduled. Every field is guarded by the owner's mutex: At and
 * Clear expect it held, and the worker holds it except while waiting. WaitIdle blocks until
 * nothing is queued or running.
 */
#include "testing/camera_sim/scheduler.h"

namespace camera_sim {

Scheduler::Scheduler(std::mutex& mutex) : mutex_(mutex), thread_([this] { Run(); }) {}

Scheduler::~Scheduler() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Scheduler::At(Clock::time_point due, Job job) {
  jobs_.emplace(std::make_pair(due, sequence_++), std::move(job));
  wake_.notify_all();
}

void Scheduler::Clear() {
  jobs_.clear();
  idle_.notify_all();
}

bool Scheduler::WaitIdle(std::unique_lock<std::mutex>& lock, Clock::duration timeout) {
  return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !running_job_; });
}

void Scheduler::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (jobs_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto first = jobs_.begin();
    if (first->first.first > Clock::now()) {
      wake_.wait_until(lock, first->first.first);
      continue;
    }
    Job job = std::move(first->second);
    jobs_.erase(first);
    running_job_ = true;
    // The job may release the lock to send. running_job_ keeps WaitIdle from reporting idle in the
    // meantime.
    job(lock);
    running_job_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace camera_sim
