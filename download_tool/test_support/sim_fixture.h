// A run whose port (COM1) reaches the simulated camera over a pseudo-terminal, with the receive
// worker running; the line settles at every write (settled_camera_line.h).
#pragma once

#include <memory>

#include "download_tool/test_support/bytes.h"
#include "download_tool/test_support/run_fixture.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/pty_transport.h"

namespace download_test {

class SimFixture : public RunFixture {
 protected:
  void TearDown() override;

  // The camera on the line, the port open at 115200; its VISCA side listens at 115200 unless
  // `config` says otherwise.
  camera_sim::Camera& StartCamera(camera_sim::CameraConfig config = Config115200());
  static camera_sim::CameraConfig Config115200();

  Bytes ToCamera() const { return camera->WireBytes(camera_sim::Direction::kToCamera); }

  std::unique_ptr<camera_sim::Camera> camera;
  std::unique_ptr<camera_sim::PtyTransport> transport;
};

}  // namespace download_test
