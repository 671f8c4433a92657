/*
 * Builds a main window for click tests, with an optional simulated camera on COM1. Once the camera
 * and its transport exist, BuildWindow ties a settled line to the window's run. TearDown drops
 * each object before the ones it was built from.
 */
#include "download_tool/test_support/click_fixture.h"

#include <gtest/gtest.h>

#include "download_tool/test_support/image_files.h"
#include "platform/vcl/application.h"
#include "platform/win32/comm.h"

namespace download_test {

void ClickFixture::SetUp() {
  pty::TempPortFolders::SetUp();
  vcl::Application->Initialize();
}

void ClickFixture::TearDown() {
  window.reset();
  line.reset();
  transport.reset();
  inProcess.reset();
  camera.reset();
  pty::TempPortFolders::TearDown();
}

void ClickFixture::StartCamera(camera_sim::CameraConfig config) {
  // The camera's rate is always forced to 9600, whatever the config says.
  config.cameraRate = kTechnicianRate;
  camera = std::make_unique<camera_sim::Camera>(config);
  transport = std::make_unique<camera_sim::PtyTransport>(*camera, Ports(), 1);
}

void ClickFixture::BuildWindow(bool onScreen) {
  window = std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
  // The line is only attached when a camera and transport exist. Without them the window has no
  // far end.
  if (camera && transport) {
    line.emplace(window->Run, *camera, 1);
    line->AwaitTakenPercentages();
  }
  if (onScreen) {
    window->Window()->position(0, 0);
    window->Show();
  } else {
    // When the window is not on screen, the show handler is called directly, so the window gets
    // its start-up state without appearing.
    window->FormShow(window.get());
  }
}

std::string ClickFixture::WriteImage(const std::string& name, const Bytes& bytes) {
  return download_test::WriteImage(files.Path(), name, bytes);
}

void ClickFixture::Tick(bool dsp, bool cm, bool control) {
  window->DSP_CheckBox->SetChecked(dsp);
  window->CM_CheckBox->SetChecked(cm);
  window->Motor_CheckBox->SetChecked(control);
}

void ClickFixture::ExpectIdle() {
  EXPECT_EQ(window->Processing_States->Text(), "Ready");
  EXPECT_TRUE(window->DownLoadAP->Enabled());
  EXPECT_TRUE(window->ComPort_ComboBox->Enabled());
  EXPECT_TRUE(window->BaudRate_ComboBox->Enabled());
  // The port is closed again: another program may open it.
  const win32::HANDLE port =
      win32::CreateFileA("\\\\.\\COM1", win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(port, win32::INVALID_HANDLE_VALUE);
  if (port != win32::INVALID_HANDLE_VALUE) win32::CloseHandle(port);
}

}  // namespace download_test
