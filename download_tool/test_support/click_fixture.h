// The main window of a click test, with the simulated camera on COM1 at the technician's rate. The
// camera's line settles at every write of a run, once the window has taken the percentage handed
// to it (settled_camera_line.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/test_support/bytes.h"
#include "download_tool/test_support/settled_camera_line.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/in_process_port.h"
#include "testing/camera_sim/pty_transport.h"
#include "testing/pty/temp_folder.h"
#include "testing/pty/temp_port_folders.h"

namespace download_test {

inline constexpr int kTechnicianRate = 9600;

class ClickFixture : public pty::TempPortFolders {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The camera at the far end of COM1, its VISCA side at the technician's rate.
  void StartCamera(camera_sim::CameraConfig config = {});
  // The window as the technician finds it once it is shown; `onScreen` shows it for real, at the
  // top left of the screen, clear of the message boxes in the middle.
  void BuildWindow(bool onScreen = false);

  // Writes an image file of the test and returns its full name.
  std::string WriteImage(const std::string& name, const Bytes& bytes);
  void Tick(bool dsp, bool cm, bool control);
  Bytes ToCamera() const { return camera->WireBytes(camera_sim::Direction::kToCamera); }

  // The window after a run: "Ready", the three controls enabled, the port closed again.
  void ExpectIdle();

  pty::TempFolder files;
  std::unique_ptr<camera_sim::Camera> camera;
  std::unique_ptr<camera_sim::PtyTransport> transport;
  std::unique_ptr<camera_sim::InProcessPort> inProcess;
  std::unique_ptr<TOrvo_K70DRV_DownloadAP> window;
  std::optional<SettledCameraLine> line;
};

}  // namespace download_test
