// Clicks on the main panel in the middle of a DSP download, sent through the display as the
// technician makes them and taken by the download's own event passes: the connect toggle, Quit and
// the diagnostic text box take them, nothing starts a second download or file choice inside the
// first, and the camera receives one image, its blocks in order, and one pair of version commands.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
// clang-format on

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/user_interface.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

using camera_sim::Direction;

// Seven blocks of payload; the other blocks of the download go empty.
Bytes ImageA() {
  return SmallDspImage();
}
// The same length with every payload byte different: what a nested Load FW would choose.
Bytes ImageB() {
  Bytes image = ImageA();
  for (std::size_t i = kDspPayloadOffset; i < image.size(); ++i) image[i] ^= 0x5A;
  return image;
}

// Whether every part occurs in `wire` in the order given (others may lie between them).
bool InOrder(const Bytes& wire, const std::vector<Bytes>& parts) {
  auto at = wire.begin();
  for (const Bytes& part : parts) {
    at = std::search(at, wire.end(), part.begin(), part.end());
    if (at == wire.end()) return false;
    at += static_cast<long>(part.size());
  }
  return true;
}

// The probe's packet, then those of the first `count` blocks of `payload`.
std::vector<Bytes> ProbeAndBlockPackets(const Bytes& payload, std::size_t count) {
  std::vector<Bytes> packets = {Packet(kDspFirstBlockAddress, std::span(payload).first(64))};
  for (Bytes& packet : BlockPackets(payload, count)) packets.push_back(std::move(packet));
  return packets;
}

// The block whose percentage "50 %" is shown first: the middle of the run.
constexpr const char* kMidway = "50 %";
constexpr std::size_t kMidwayBlock = 189;  // at 0x2FC0: 12224 / 244.48 = 50

class DownloadNesting : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    StartCamera({.cameraRate = 115200});
    ConnectAt(115200);
    ASSERT_EQ(ConnectStatus, 1);
    AnswerFileDialogs({WriteFile("a.bin", ImageA())});
    Click(MAIN_BTN_LOAD_FW);
    // A Load FW that opened its dialog inside the download would be given the other image.
    AnswerFileDialogs({WriteFile("b.bin", ImageB())});
    cvi::SetPassHook([this](const cvi::PassRecord&) { Pass(); });
  }
  void TearDown() override {
    cvi::SetPassHook(nullptr);
    UpdaterFixture::TearDown();
  }

  // Download clicked; returns once it has ended, with what the camera heard.
  Bytes RunDownload() {
    running_ = true;
    Click(MAIN_BTN_DOWNLOAD);
    running_ = false;
    return camera->WireBytes(Direction::kToCamera);
  }

  // Download clicked through the display, then the program's event loop until Quit ends it (or,
  // should no quit come, a minute later with another code); the loop's code.
  int RunLoopFromADownloadClick() {
    running_ = true;
    ClickDuringRun(MAIN_BTN_DOWNLOAD);
    Fl::add_timeout(60.0, GiveUp);
    const int code = cvi::RunUserInterface();
    Fl::remove_timeout(GiveUp);
    running_ = false;
    return code;
  }
  static void GiveUp(void*) { cvi::QuitUserInterface(99); }

  static bool ShownRunning() {
    return Value(MAIN_LED_BUSY) == 1 && Dimmed(MAIN_BTN_DOWNLOAD) && Dimmed(MAIN_BTN_LOAD_FW) &&
           Dimmed(MAIN_AUX_BUTTON) && !Dimmed(MAIN_TOGGLE_CONNECT) && !Dimmed(MAIN_BTN_QUIT);
  }
  static bool EndedWith(int fail, int pass) {
    return Value(MAIN_LED_BUSY) == 0 && Value(MAIN_LED_FAIL) == fail &&
           Value(MAIN_LED_PASS) == pass && !Dimmed(MAIN_BTN_DOWNLOAD) && !Dimmed(MAIN_AUX_BUTTON);
  }

  // One runs at each pass, from the pass in which the midway percentage is first shown.
  std::vector<std::function<void()>> steps;
  std::size_t stepsRun = 0;
  int passesNotShownRunning = 0;  // from the midway pass to the download's end

 private:
  void Pass() {
    if (!running_) return;
    if (stepsRun == 0 && Text(MAIN_TEXT_PROGRESS) != kMidway) return;
    if (!ShownRunning()) ++passesNotShownRunning;
    if (stepsRun < steps.size()) steps[stepsRun++]();
  }

  bool running_ = false;
};

// Off and on again, then Load FW and Download: the two buttons stay dimmed, so neither a file
// dialog nor a second download opens inside the first, which ends with its own image.
TEST_F(DownloadNesting, ConnectOffAndOnLeavesLoadFwAndDownloadOutOfReach) {
  int statusAfterOff = -1, statusAfterOn = -1;
  steps = {[] { ClickDuringRun(MAIN_TOGGLE_CONNECT); },
           [&] {
             statusAfterOff = ConnectStatus;
             ClickDuringRun(MAIN_TOGGLE_CONNECT);
           },
           [&] {
             statusAfterOn = ConnectStatus;
             ClickDuringRun(MAIN_BTN_LOAD_FW);
             ClickDuringRun(MAIN_BTN_DOWNLOAD);
           },
           [] {}};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_EQ(statusAfterOff, 0);
  EXPECT_EQ(statusAfterOn, 1);
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"Load FW File"}) << "only the first choice";
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(passesNotShownRunning, 0);

  const Bytes a = Payload(ImageA());
  EXPECT_TRUE(CameraHolds(a));
  EXPECT_TRUE(InOrder(wire, ProbeAndBlockPackets(a, kDspBlockCount)));
  for (const Bytes& packet : ProbeAndBlockPackets(Payload(ImageB()), 7)) {
    EXPECT_EQ(Count(wire, packet), 0u) << "nothing of the other image";
  }
  EXPECT_EQ(Count(wire, Broadcast()), 1u) << "one download";
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), 1u);
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord1, kSmallDspImageVersion)), 1u);
  EXPECT_TRUE(EndedWith(0, 1));
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW)) << "connected again";
}

// Off alone: the writes fail, the download ends in failure with the port closed, and Load FW stays
// dimmed, as nothing is connected to choose a file for.
TEST_F(DownloadNesting, ConnectOffEndsTheDownloadWithLoadFwDimmed) {
  steps = {[] { ClickDuringRun(MAIN_TOGGLE_CONNECT); }};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_EQ(ConnectStatus, 0);
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_TRUE(popups.empty()) << "a failed block shows only on the LEDs";
  EXPECT_TRUE(EndedWith(1, 0));
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_FALSE(Dimmed(MAIN_RING_COMPORT));
  EXPECT_EQ(passesNotShownRunning, 0);

  const Bytes a = Payload(ImageA());
  EXPECT_TRUE(InOrder(wire, ProbeAndBlockPackets(a, kMidwayBlock + 1)));
  EXPECT_EQ(Count(wire, BlockPackets(a, kDspBlockCount).back()), 0u);
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), 0u);
}

// Quit clicked in the middle: the download goes on to its end and its pop-up, and only then does
// the event loop end.
TEST_F(DownloadNesting, QuitEndsTheEventLoopOnlyOnceTheDownloadHasEnded) {
  bool runningAfterQuit = false;
  steps = {[] { ClickDuringRun(MAIN_BTN_QUIT); }, [&] { runningAfterQuit = ShownRunning(); }};
  EXPECT_EQ(RunLoopFromADownloadClick(), 0);
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_TRUE(runningAfterQuit);
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(passesNotShownRunning, 0);
  const Bytes wire = camera->WireBytes(Direction::kToCamera);
  const Bytes a = Payload(ImageA());
  EXPECT_TRUE(CameraHolds(a));
  EXPECT_TRUE(InOrder(wire, ProbeAndBlockPackets(a, kDspBlockCount)));
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), 1u);
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord1, kSmallDspImageVersion)), 1u);
  EXPECT_TRUE(EndedWith(0, 1));
}

// The diagnostic text box: a right click in the middle empties it, a left click does nothing, and
// the download goes on undisturbed.
TEST_F(DownloadNesting, TheDiagnosticTextBoxTakesClicksAndTheDownloadGoesOn) {
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 1;
  debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
  ASSERT_GT(debugPanel, 0);
  cvi::DisplayPanel(debugPanel);
  xtest::WaitUntilMapped(cvi::PanelWindow(debugPanel));
  ShowMessage("Commend Transmit Error\n");
  std::string afterClicks = "not seen";
  steps = {[] {
             ClickDuringRun(DEBUG_TEXTBOX, debugPanel, 3);
             ClickDuringRun(DEBUG_TEXTBOX, debugPanel, 1);
           },
           [&] { afterClicks = DiagnosticText(); }};
  const Bytes wire = RunDownload();
  cvi::DiscardPanel(debugPanel);
  debugPanel = 0;
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_EQ(afterClicks, "");
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(passesNotShownRunning, 0);
  const Bytes a = Payload(ImageA());
  EXPECT_TRUE(CameraHolds(a));
  EXPECT_TRUE(InOrder(wire, ProbeAndBlockPackets(a, kDspBlockCount)));
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord1, kSmallDspImageVersion)), 1u);
  EXPECT_TRUE(EndedWith(0, 1));
}

}  // namespace
}  // namespace updater_test
