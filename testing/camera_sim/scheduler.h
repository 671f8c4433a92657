// The camera's worker thread: runs jobs at their due time, in order of time and then of
// scheduling. Jobs run under the caller's lock, which they may release for a while (to send).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "testing/camera_sim/records.h"

namespace camera_sim {

class Scheduler {
 public:
  using Job = std::function<void(std::unique_lock<std::mutex>&)>;

  explicit Scheduler(std::mutex& mutex);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Caller holds the lock.
  void At(Clock::time_point due, Job job);
  void Clear();
  // Caller holds `lock`; true once no job is waiting or running.
  bool WaitIdle(std::unique_lock<std::mutex>& lock, Clock::duration timeout);

 private:
  void Run();

  std::mutex& mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::pair<Clock::time_point, uint64_t>, Job> jobs_;
  uint64_t sequence_ = 0;
  bool running_job_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace camera_sim
