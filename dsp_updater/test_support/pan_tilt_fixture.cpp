/*
 * Readies pan/tilt tests on top of UpdaterFixture. SetUp turns on debug mode, names the loader,
 * loads the diagnostic panel and installs two hooks. The pause hook records each pause, counts
 * pauses with an undimmed pan/tilt button, applies the faults and callback keyed by the pause's
 * number, then lets the line settle. The pass hook records the panel's state whenever it changes.
 * TearDown drops the pass hook and the panel before the base teardown.
 */
#include "dsp_updater/test_support/pan_tilt_fixture.h"

// clang-format off
#include <FL/Fl.H>
// clang-format on

#include <chrono>
#include <ostream>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "testing/x11/x_events.h"

namespace updater_test {

using camera_sim::Direction;

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "{" << shown.progress << (shown.done ? ", done" : "") << (shown.failed ? ", failed" : "")
       << "}";
}

void PanTiltFixture::SetUp() {
  UpdaterFixture::SetUp();
  if (HasFatalFailure()) return;  // the first failure tells why; what follows would only add more
  // Debug mode is set through the same parsing the settings file goes through.
  IntStringToParam("1", PARAM_TYPE_INT, PARAM_DEBUG_MODE);
  NameLoader(kLoaderName);
  debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
  ASSERT_GT(debugPanel, 0);
  // The hook runs inside the program's pause, so faults set here take effect while the program
  // waits.
  cvi::SetPauseHook([this](const cvi::Pause& pause) {
    pauses.push_back(pause);
    int dimmed[4] = {};
    const int buttons[4] = {PT_AUX_BUTTON_2, PT_BTN_TILT_UPDATE, PT_BTN_PAN_UPDATE,
                            PT_AUX_BUTTON_5};
    for (int i = 0; i < 4; ++i) {
      cvi::GetCtrlAttribute(PT_PanHandle, buttons[i], cvi::ATTR_DIMMED, &dimmed[i]);
      // Stops at the first undimmed button, so each pause adds at most one.
      if (dimmed[i] != 1) {
        ++pausesWithAButtonUndimmed;
        break;
      }
    }
    // The pause was pushed first, so pauses.size() is this pause's number from 1.
    if (auto faults = faultsAtPause.find(pauses.size()); faults != faultsAtPause.end()) {
      camera->SetFaults(faults->second);
    }
    if (atPause) atPause(pauses.size());
    // Settle is passed how many bytes wait in COM3's input queue.
    Settle([] { return cvi::GetInQLen(kCom); });
    return false;
  });
  cvi::SetPassHook([this](const cvi::PassRecord&) {
    const Shown now = PanelShows();
    // Only changes are kept: passes showing 0, 0, 25 give two entries.
    if (shown.empty() || !(shown.back() == now)) shown.push_back(now);
  });
}

void PanTiltFixture::TearDown() {
  // Cleared first, so no event pass during teardown adds to shown.
  cvi::SetPassHook(nullptr);
  if (debugPanel > 0) cvi::DiscardPanel(debugPanel);
  debugPanel = 0;
  UpdaterFixture::TearDown();
}

camera_sim::Camera& PanTiltFixture::StartMotorCamera(std::size_t loaderSize,
                                                     camera_sim::CameraConfig config) {
  // The config is taken by value, so the caller's copy keeps its own loader size.
  config.motorLoaderBytes = loaderSize;
  // Short, so that the lines settles soon after the image; what it ends is not awaited.
  if (loaderSize > 0) config.motorQuietGap = std::chrono::milliseconds(20);
  return StartCamera(config);
}

void PanTiltFixture::NameLoader(const std::string& name) {
  // Goes through the string row's parsing, which ends the name at its first line feed.
  IntStringToParam(name.c_str(), PARAM_TYPE_STRING, PARAM_FLASH_API_FILE);
}

void PanTiltFixture::ShowPanTiltPanel() {
  Click(MAIN_AUX_BUTTON);
  // Waiting until the window is mapped lets the next click land on a shown panel.
  xtest::WaitUntilMapped(cvi::PanelWindow(PT_PanHandle));
}

void PanTiltFixture::ChooseImage(int browseButton, const std::string& path) {
  // The answer is queued before the click because the click opens the dialog.
  AnswerFileDialogs({path});
  ClickPt(browseButton);
}

void PanTiltFixture::ClickPt(int control) {
  xtest::ClickWidget(cvi::ControlWidget(PT_PanHandle, control));
}

Shown PanTiltFixture::PanelShows() {
  Shown now;
  int visible = 0;
  int done = 0;
  cvi::GetCtrlVal(PT_PanHandle, PT_PROGRESS, &now.progress);
  cvi::GetCtrlVal(PT_PanHandle, PT_LED_DONE, &done);
  cvi::GetCtrlAttribute(PT_PanHandle, PT_IND_FAIL, cvi::ATTR_VISIBLE, &visible);
  // The LED and the indicator count only when they read exactly 1.
  now.done = done == 1;
  now.failed = visible == 1;
  return now;
}

std::string PanTiltFixture::Heard() const {
  const std::vector<uint8_t> bytes = camera->WireBytes(Direction::kToCamera);
  // One character per byte, so protocol text and binary loader bytes compare as one string.
  return {bytes.begin(), bytes.end()};
}

std::vector<double> PanTiltFixture::PauseSeconds() const {
  std::vector<double> seconds;
  for (const cvi::Pause& pause : pauses) {
    // Every pause is expected to be a delay. Any other kind still adds its seconds but fails the
    // test.
    EXPECT_EQ(pause.kind, cvi::PauseKind::kDelay);
    seconds.push_back(pause.seconds);
  }
  return seconds;
}

}  // namespace updater_test
