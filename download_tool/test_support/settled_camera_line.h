// The simulated camera's line behind COMn, counted (testing/pty/counted_line.h) and settled at
// every write of the program: the write returns once the camera has heard every byte written and
// answered all it will, and the receive worker has moved its answers into the run's receive
// buffer (rx_arrival.h). A wait after a write then finds on its first scan what the camera said,
// however long the camera's and the receive worker's threads waited for a core. Make it before
// the port is opened and let it go once the port is closed again; the camera must outlive it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "download_tool/run_state.h"
#include "testing/camera_sim/camera.h"
#include "testing/pty/counted_line.h"

namespace download_test {

class SettledCameraLine {
 public:
  SettledCameraLine(TRunState& run, const camera_sim::Camera& camera, int comNumber);
  ~SettledCameraLine();
  SettledCameraLine(const SettledCameraLine&) = delete;
  SettledCameraLine& operator=(const SettledCameraLine&) = delete;

  // From now on each write also waits until the percentage the download worker handed to the
  // window has been taken (ProgressPercent back at -1): for a test whose window, or a stand-in
  // for it, takes them, so that no percentage is overwritten before it was shown.
  void AwaitTakenPercentages() { awaitPercentages_ = true; }

 private:
  void Settle();

  TRunState& run_;
  const camera_sim::Camera& camera_;
  const int comNumber_;
  std::shared_ptr<pty::LineCounts> counts_;
  std::atomic<bool> awaitPercentages_{false};
};

}  // namespace download_test
