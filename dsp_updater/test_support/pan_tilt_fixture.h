// For tests of the pan/tilt update: the program's panels and the simulated camera on COM3 as in
// UpdaterFixture, whose line settles at every write and pause of the program, and the diagnostic
// panel in debug mode. Every pause of the update passes at once, so no test waits out the seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp_updater/test_support/motor_image.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "testing/camera_sim/camera.h"

namespace updater_test {

// What the pan/tilt panel shows of an update.
struct Shown {
  int progress = 0;
  bool done = false;    // the done LED
  bool failed = false;  // the failure indicator
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* out);

inline constexpr char kLoaderName[] = "Tavrin_QLD.bin";
inline constexpr int kVisca = 9600;  // the rate the technician connects at

class PanTiltFixture : public UpdaterFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The camera with its controller taking a loader of `loaderSize` bytes (0: it takes the loader
  // as complete after a quiet gap).
  camera_sim::Camera& StartMotorCamera(std::size_t loaderSize,
                                       camera_sim::CameraConfig config = {});
  // The loader file's name in the settings.
  void NameLoader(const std::string& name);

  // As the technician does it: the pan/tilt button of the main panel, a Browse button answered
  // with `path` by the file dialog, a click on the panel's controls.
  void ShowPanTiltPanel();
  void ChooseImage(int browseButton, const std::string& path);
  void ClickPt(int control);

  static Shown PanelShows();
  // The bytes the camera heard, as text.
  std::string Heard() const;
  std::vector<double> PauseSeconds() const;

  // Faults set when the program makes the pause of that number (from 1), before the line
  // settles: how a test lets a held text come late.
  std::map<std::size_t, camera_sim::Faults> faultsAtPause;
  // Runs at each pause of the program, given its number (from 1), before the line settles: what a
  // callback run inside the update's event passes would do.
  std::function<void(std::size_t pause)> atPause;
  // What the panel showed at the end of every event pass, one entry a change.
  std::vector<Shown> shown;
  // Pauses at which one of the panel's four buttons was not dimmed.
  int pausesWithAButtonUndimmed = 0;
};

}  // namespace updater_test
