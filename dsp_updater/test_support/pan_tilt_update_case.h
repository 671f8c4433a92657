// For tests of the pan/tilt update: the loader and the motor image most cases send, the pauses of
// an update by its stages, and the fixture that readies the camera and runs a pan update with
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/motor_image.h"
#include "dsp_updater/test_support/pan_tilt_fixture.h"

namespace updater_test {

using Seconds = std::vector<double>;

inline constexpr std::size_t kLoaderSize = 300;  // two full blocks of 128 and 44 bytes
// 100 records of 45 bytes with CR LF, 4400 bytes as a text-mode read gives them: four full
// blocks of 1024 and 304 bytes.
inline const std::string kImage = MotorHexImage(100);
inline const std::string kImageSent = WithLineFeeds(kImage);
inline constexpr int kImageBlocks = 4;

// Pauses of one update, in order, by the stages they belong to.
inline Seconds Repeat(double seconds, int times) {
  return Seconds(static_cast<std::size_t>(times), seconds);
}
inline Seconds Join(std::initializer_list<Seconds> parts) {
  Seconds all;
  for (const Seconds& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Before and after the update.
inline const Seconds kAround = {1.0};
inline const Seconds kEchoPass = {0.2};
inline const Seconds kPromptPass = {1.0};
inline const Seconds kBeforeImage = {1.0};
inline const Seconds kAfterBlock = {0.1};
inline const Seconds kSuccessPass = {1.0};

inline Seconds WholeUpdate(int imageBlocks) {
  return Join({kAround, kEchoPass, kPromptPass, kBeforeImage, Repeat(0.1, imageBlocks),
               kSuccessPass, kAround});
}

inline const Shown kFailedShown = {0, false, true};

class PanTiltUpdateTest : public PanTiltFixture {
 protected:
  // The camera on the line, connected at the VISCA rate (unless told otherwise), the loader
  // beside the program and the pan/tilt panel shown.
  void Ready(bool connect = true) {
    camera_sim::CameraConfig config;
    config.motorLineFeedsOnly = true;
    StartMotorCamera(kLoaderSize, config);
    loader_ = LoaderBytes(kLoaderSize);
    loaderPath_ = WriteFile(kLoaderName, loader_);
    if (connect) {
      ConnectAt(kVisca);
      ASSERT_EQ(ConnectStatus, 1);
    }
    ShowPanTiltPanel();
  }
  // The pan image chosen and Update Pan clicked; returns once the update has ended.
  void UpdatePan(const std::string& image) {
    ChooseImage(PT_AUX_BUTTON_2, WriteFile("pan.hex", {image.begin(), image.end()}));
    pauses.clear();
    shown.clear();
    ClickPt(PT_BTN_PAN_UPDATE);
  }
  // What the controller heard: the start byte, then `loaderBytes` of the loader, then `image`.
  std::string Sent(std::size_t loaderBytes, const std::string& image = "") const {
    std::string sent(1, 'a');
    sent.append(loader_.begin(), loader_.begin() + static_cast<long>(loaderBytes));
    sent.append(image);
    return sent;
  }
  void SetFault(const camera_sim::Faults& faults) { camera->SetFaults(faults); }

  std::vector<uint8_t> loader_;
  std::filesystem::path loaderPath_;
};

}  // namespace updater_test
