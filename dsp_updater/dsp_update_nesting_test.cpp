// Clicks on the main panel in the middle of a DSP download, sent through the display as the
// technician makes them and taken by the download's own event passes: the connect toggle, Quit and
// the diagnostic text box take them, nothing starts a second download or file choice inside the
// first, and the camera receives one image, its blocks in order, and one pair of version commands.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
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
#include "dsp_updater/test_support/work_callbacks.h"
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
    if (HasFatalFailure()) return;
    Prepare();
  }
  // A camera on COM3 connected at 115200 and image A chosen; a second camera on COM4 at the same
  // rate and address, which a download must never reach.
  void Prepare() {
    StartCamera({.cameraRate = 115200});
    StartSecondCamera({.cameraRate = 115200});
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

  bool ShownRunning() const {
    return Value(MAIN_LED_BUSY) == 1 && Dimmed(MAIN_BTN_DOWNLOAD) && Dimmed(MAIN_BTN_LOAD_FW) &&
           Dimmed(MAIN_AUX_BUTTON) && Dimmed(MAIN_RING_COMPORT) && Dimmed(MAIN_RING_BAUD) &&
           !Dimmed(MAIN_TOGGLE_CONNECT) && !Dimmed(otherButton);
  }
  static bool EndedWith(int fail, int pass) {
    return Value(MAIN_LED_BUSY) == 0 && Value(MAIN_LED_FAIL) == fail &&
           Value(MAIN_LED_PASS) == pass && !Dimmed(MAIN_BTN_DOWNLOAD) && !Dimmed(MAIN_AUX_BUTTON);
  }
  // The whole of image A, its blocks in order, and its version words once each, on COM3 alone.
  void ExpectOneWholeDownloadOfA(const Bytes& wire) const {
    const Bytes a = Payload(ImageA());
    EXPECT_TRUE(CameraHolds(a));
    EXPECT_TRUE(InOrder(wire, ProbeAndBlockPackets(a, kDspBlockCount)));
    for (const Bytes& packet : ProbeAndBlockPackets(Payload(ImageB()), 7)) {
      EXPECT_EQ(Count(wire, packet), 0u) << "nothing of the other image";
    }
    EXPECT_EQ(Count(wire, Broadcast()), 1u) << "one download";
    EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), 1u);
    EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord1, kSmallDspImageVersion)), 1u);
    EXPECT_TRUE(SecondCameraHeardNothing());
  }
  bool SecondCameraHeardNothing() const {
    return secondCamera->WireBytes(Direction::kToCamera).empty();
  }

  // The main panel's button that is not control 2, usable while a download runs.
  int otherButton = MAIN_BTN_QUIT;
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
  ExpectOneWholeDownloadOfA(wire);
  EXPECT_TRUE(EndedWith(0, 1));
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW)) << "connected again";
}

// The toggle off, then another port or another rate chosen through the selector's list, then the
// toggle on, all through the display in the middle of the blocks. The selectors stay dimmed while
// the download runs, so their lists do not open: the toggle reconnects the port and the rate the
// download began with, the rest of the image goes there, and the other camera hears nothing.
struct SwitchCase {
  const char* name;
  int selector;
  int key;  // moves the list from the selector's value to the other one
  int value;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
  *out << c.name;
}

class SwitchInsideADownload : public DownloadNesting,
                              public ::testing::WithParamInterface<SwitchCase> {
 protected:
  void TearDown() override {
    Fl::remove_timeout(PickWhenTheListIsUp, this);
    DownloadNesting::TearDown();
  }

  // Once a selector's list is up, as when the technician has clicked it, moves to the other item
  // and takes it, as the keys do.
  static void PickWhenTheListIsUp(void* self) {
    auto* test = static_cast<SwitchInsideADownload*>(self);
    Fl_Window* list = Fl::grab();
    if (list == nullptr || !list->visible()) {
      Fl::repeat_timeout(0.005, PickWhenTheListIsUp, self);
      return;
    }
    test->listOpened = true;
    for (int key : {GetParam().key, static_cast<int>(FL_Enter)}) {
      Fl::e_keysym = key;
      Fl::e_state = 0;
      Fl::e_text = const_cast<char*>("");
      Fl::e_length = 0;
      Fl::handle(FL_KEYBOARD, list);
    }
  }

  bool listOpened = false;
};

TEST_P(SwitchInsideADownload, TheRestGoesToThePortAndAtTheRateItBeganWith) {
  const SwitchCase& c = GetParam();
  int heldPort = 0, heldRate = 0;
  steps = {[] { ClickDuringRun(MAIN_TOGGLE_CONNECT); },
           [&] {
             Fl::add_timeout(0.0, PickWhenTheListIsUp, this);
             ClickDuringRun(c.selector);
           },
           [] {}, [] { ClickDuringRun(MAIN_TOGGLE_CONNECT); },
           [&] {
             heldPort = ComPort;
             heldRate = s32Baudrate;
           }};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_FALSE(listOpened);
  EXPECT_EQ(Value(c.selector), c.selector == MAIN_RING_COMPORT ? kCom : 115200);
  EXPECT_EQ(heldPort, kCom);
  EXPECT_EQ(heldRate, 115200);
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(passesNotShownRunning, 0);
  ExpectOneWholeDownloadOfA(wire);
  for (const camera_sim::WireByte& byte : camera->Wire()) ASSERT_EQ(byte.rate, 115200);
  EXPECT_TRUE(EndedWith(0, 1));
  EXPECT_TRUE(Dimmed(MAIN_RING_COMPORT)) << "connected";
  EXPECT_TRUE(Dimmed(MAIN_RING_BAUD));

  // Once the download has ended, the selectors take the choice again.
  ClickConnect();
  ASSERT_EQ(ConnectStatus, 0);
  Fl::add_timeout(0.0, PickWhenTheListIsUp, this);
  Click(c.selector);
  EXPECT_TRUE(listOpened);
  EXPECT_EQ(Value(c.selector), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchInsideADownload,
    ::testing::Values(SwitchCase{"ToTheSecondCamerasPort", MAIN_RING_COMPORT, FL_Down, kSecondCom},
                      SwitchCase{"ToAnotherRate", MAIN_RING_BAUD, FL_Up, 57600}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// The line gone in the middle of the blocks (a pulled adapter), then the toggle off and on: the
// port cannot be opened again and says so, the download ends in its failure ending, with no
// success, and the selectors take a choice again once it has ended.
TEST_F(DownloadNesting, ALineGoneAndTheToggleOffAndOnEndInTheFailureEnding) {
  steps = {[this] { SetFaults([](camera_sim::Faults& f) { f.vanishAfterBytes = 0; }); },
           [] { ClickDuringRun(MAIN_TOGGLE_CONNECT); }, [] { ClickDuringRun(MAIN_TOGGLE_CONNECT); },
           [] {}};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_TRUE(camera->Vanished());
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "Open ComPort  Error !!\n"}}));
  EXPECT_EQ(passesNotShownRunning, 0);
  EXPECT_TRUE(EndedWith(1, 0));
  EXPECT_EQ(ConnectStatus, 0);
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_FALSE(Dimmed(MAIN_RING_COMPORT));
  EXPECT_FALSE(Dimmed(MAIN_RING_BAUD));
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), 0u);
  EXPECT_TRUE(SecondCameraHeardNothing());
}

// Every callback that starts work, run by the engine inside one of the download's event passes as
// if its control had been clicked: each returns at once. No dialog opens, the pan/tilt panel stays
// hidden, no pan/tilt update switches the port, and the camera receives the one download.
class WorkInsideADownload : public DownloadNesting,
                            public ::testing::WithParamInterface<WorkCallback> {};

TEST_P(WorkInsideADownload, ReturnsAtOnce) {
  // What each would start: a pan or tilt update of these images, a dialog.
  const std::string image = WriteFile("motor.hex", Bytes(4096, '0'));
  for (int pathControl : {PT_PAN_FILE_PATH, PT_TILT_FILE_PATH}) {
    cvi::SetCtrlVal(PT_PanHandle, pathControl, image.c_str());
  }
  steps = {[] { GetParam().Commit(); }, [] {}};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"Load FW File"}) << "only the first choice";
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(passesNotShownRunning, 0);
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
  ExpectOneWholeDownloadOfA(wire);
  for (const camera_sim::WireByte& byte : camera->Wire()) ASSERT_EQ(byte.rate, 115200);
  EXPECT_TRUE(EndedWith(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkInsideADownload, ::testing::ValuesIn(kWorkCallbacks),
                         [](const ::testing::TestParamInfo<WorkCallback>& info) {
                           return std::string(info.param.name);
                         });

// A panel file whose control 2 is the Quit button: Quit is dimmed during a download, and the
// pan/tilt button, which has another number and stays usable, leads nowhere while it runs.
class DownloadWithQuitAsControl2 : public DownloadNesting {
 protected:
  static constexpr int kPanTiltButton = 12;

  void SetUp() override {
    UpdaterFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string file = ReadPanelFile();
    Swap(file, "control 2 MAIN_AUX_BUTTON", "control 12 MAIN_PAN_TILT_BUTTON");
    Swap(file, "control 16 MAIN_BTN_QUIT", "control 2 MAIN_AUX_BUTTON");
    otherButton = kPanTiltButton;
    WritePanelFile(file);
    cvi::DiscardPanel(panelHandle);
    panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL);
    ASSERT_GT(panelHandle, 0);
    cvi::DisplayPanel(panelHandle);
    xtest::WaitUntilMapped(cvi::PanelWindow(panelHandle));
    Prepare();
  }
  static void Swap(std::string& file, const std::string& from, const std::string& to) {
    const std::size_t at = file.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
  }
};

TEST_F(DownloadWithQuitAsControl2, ThePanTiltButtonLeadsNowhereWhileItRuns) {
  bool panTiltShown = true;
  steps = {[&] { ClickDuringRun(kPanTiltButton); }, [] {},
           [&] { panTiltShown = cvi::PanelShown(PT_PanHandle) || !cvi::PanelShown(panelHandle); }};
  const Bytes wire = RunDownload();
  EXPECT_EQ(stepsRun, steps.size());
  EXPECT_EQ(passesNotShownRunning, 0) << "Quit dimmed, the pan/tilt button not";
  EXPECT_FALSE(panTiltShown);
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  ExpectOneWholeDownloadOfA(wire);
  EXPECT_FALSE(Dimmed(MAIN_AUX_BUTTON)) << "Quit is usable again";

  // Once it has ended, the pan/tilt button leads to its panel again.
  Click(kPanTiltButton);
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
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
  steps = {[] { ClickDuringRun(MAIN_BTN_QUIT); }, [&, this] { runningAfterQuit = ShownRunning(); }};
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
