// A run's port and receive worker on a temporary port map, with every message box recorded.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "download_tool/run_state.h"
#include "download_tool/test_support/message_recorder.h"
#include "download_tool/test_support/settled_camera_line.h"
#include "testing/pty/temp_port_folders.h"

namespace download_test {

// Polls `done` every millisecond until it holds or `timeout` passed; returns its last value.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(2));

class RunFixture : public pty::TempPortFolders {
 protected:
  void TearDown() override;

  // OpenComPort with mode 1 for COM`number` at `baud`; true when it returned 0.
  bool OpenPort(int number, int baud);
  // What the click does for the receive worker: Downloading and ReceiveThreadRunning set, then
  // the worker started through CreateThread.
  void StartReceiver();
  // What the end of a run does: Downloading cleared; then waits until the worker has ended.
  void StopReceiver();
  // The line to `camera` behind COM`number` settled at every write of the run from now on
  // (settled_camera_line.h), until the fixture ends; before the port is opened.
  void SettleLineTo(const camera_sim::Camera& camera, int number);

  TRunState run;
  MessageRecorder boxes;
  std::optional<SettledCameraLine> settledLine;
};

}  // namespace download_test
