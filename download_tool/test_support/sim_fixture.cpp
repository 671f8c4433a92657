/*
 * StartCamera builds the camera and its pseudo-terminal transport on COM1. It settles the line
 * before opening the port, as the settled line requires, then opens the port and starts the
 * worker. TearDown runs RunFixture's teardown first, which closes the port and drops the settled
 * line while the camera still exists.
 */
#include "download_tool/test_support/sim_fixture.h"

#include <gtest/gtest.h>

namespace download_test {

void SimFixture::TearDown() {
  RunFixture::TearDown();
  transport.reset();
  camera.reset();
}

camera_sim::Camera& SimFixture::StartCamera(camera_sim::CameraConfig config) {
  camera = std::make_unique<camera_sim::Camera>(config);
  transport = std::make_unique<camera_sim::PtyTransport>(*camera, Ports(), 1);
  SettleLineTo(*camera, 1);
  EXPECT_TRUE(OpenPort(1, 115200));
  StartReceiver();
  return *camera;
}

camera_sim::CameraConfig SimFixture::Config115200() {
  camera_sim::CameraConfig config;
  config.cameraRate = 115200;
  return config;
}

}  // namespace download_test
