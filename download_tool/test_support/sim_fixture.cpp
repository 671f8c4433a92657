#include "download_tool/test_support/sim_fixture.h"

namespace download_test {

void SimFixture::TearDown() {
  StopReceiver();
  link.reset();
  camera.reset();
  WireFixture::TearDown();
}

camera_sim::Camera& SimFixture::StartCamera(camera_sim::CameraConfig config) {
  camera = std::make_unique<camera_sim::Camera>(config);
  link = std::make_unique<SimLink>(*far, *camera);
  return *camera;
}

camera_sim::CameraConfig SimFixture::Config115200() {
  camera_sim::CameraConfig config;
  config.cameraRate = 115200;
  return config;
}

}  // namespace download_test
