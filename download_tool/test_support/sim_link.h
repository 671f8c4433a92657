// Puts the simulated camera at the far end of a pseudo-terminal: what the program writes reaches
// the camera at the line rate the program has set; the camera's answers come back on the line.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "testing/camera_sim/camera.h"
#include "testing/pty/pty_pair.h"

namespace download_test {

class SimLink {
 public:
  SimLink(pty::PtyPair& far, camera_sim::Camera& camera);
  ~SimLink();
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

 private:
  void Carry();

  pty::PtyPair& far_;
  camera_sim::Camera& camera_;
  std::atomic<bool> stop_{false};
  std::mutex masterMutex_;  // the camera's worker sends while the carrier may close the master
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace download_test
