// A download run's port (COM1) open at 115200 on a pseudo-terminal whose far end is the simulated
// camera, with the receive worker running; everything is closed and removed again at the end.
#pragma once


#include "download_tool/run_state.h"
#include "download_tool/test_support/message_recorder.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/pty_transport.h"
#include "testing/pty/temp_port_map.h"

namespace bench {

inline constexpr int kLinkBaud = 115200;

class SimLink {
 public:
  // Throws std::runtime_error when the port cannot be opened or the worker not started.
  explicit SimLink(const camera_sim::CameraConfig& config);
  ~SimLink();
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  TRunState& Run() { return run_; }
  camera_sim::Camera& Camera() { return camera_; }
  // Every message box the run showed (closed at once).
  std::vector<std::string> Messages() const { return boxes_.Texts(); }

 private:
  pty::TempPortMap portMap_;  // the run's COMn links for the link's life
  camera_sim::Camera camera_;
  camera_sim::PtyTransport transport_;
  download_test::MessageRecorder boxes_;
  TRunState run_;
};

}  // namespace bench
