// A test's end of the line: feeds bytes to a Camera at a rate and collects what it answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "testing/camera_sim/camera.h"

namespace camera_sim {

class TestHost {
 public:
  struct Answer {
    std::vector<uint8_t> bytes;
    std::vector<int> rates;  // one per byte
    std::size_t chunks = 0;  // calls of the sender
  };

  explicit TestHost(CameraConfig config = {}) : camera_(config) {
    camera_.SetSender([this](std::span<const uint8_t> bytes, int rate) {
      std::lock_guard lock(mutex_);
      pending_.bytes.insert(pending_.bytes.end(), bytes.begin(), bytes.end());
      pending_.rates.insert(pending_.rates.end(), bytes.size(), rate);
      ++pending_.chunks;
    });
  }
  ~TestHost() { camera_.SetSender(nullptr); }

  Camera& camera() { return camera_; }

  // Sends, waits until the camera has nothing more to do, returns what came back since the last
  // exchange.
  Answer Exchange(const std::vector<uint8_t>& bytes, int rate) {
    camera_.Receive(bytes, rate);
    camera_.WaitUntilIdle(std::chrono::seconds(5));
    std::lock_guard lock(mutex_);
    Answer answer = std::move(pending_);
    pending_ = {};
    return answer;
  }

 private:
  std::mutex mutex_;
  Answer pending_;
  Camera camera_;  // last: stops sending before the rest goes
};

}  // namespace camera_sim
