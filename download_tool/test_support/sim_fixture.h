// A run whose port reaches the simulated camera over a pseudo-terminal.
#pragma once

#include <memory>

#include "download_tool/test_support/bytes.h"
#include "download_tool/test_support/sim_link.h"
#include "download_tool/test_support/wire_fixture.h"
#include "testing/camera_sim/camera.h"

namespace download_test {

class SimFixture : public WireFixture {
 protected:
  void TearDown() override;

  // The camera on the line; its VISCA side listens at 115200 unless `config` says otherwise.
  camera_sim::Camera& StartCamera(camera_sim::CameraConfig config = Config115200());
  static camera_sim::CameraConfig Config115200();

  Bytes ToCamera() const { return camera->WireBytes(camera_sim::Direction::kToCamera); }

  std::unique_ptr<camera_sim::Camera> camera;
  std::unique_ptr<SimLink> link;
};

}  // namespace download_test
