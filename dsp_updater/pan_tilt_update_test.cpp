// The pan/tilt motor update on the real panels: the camera connected on the main panel, the motor
// image chosen through a Browse button, the update started by a click on an Update button,
// against the simulated camera's motor controller over a pseudo-terminal. What the controller
// received, which pauses the program made, what the panel and the diagnostic panel show.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/motor_image.h"
#include "dsp_updater/test_support/pan_tilt_update_case.h"
#include "dsp_updater/test_support/work_callbacks.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

using camera_sim::Direction;
using camera_sim::Faults;
using camera_sim::MotorStage;
namespace fs = std::filesystem;

TEST_F(PanTiltUpdateTest, ThePanControllerTakesTheLoaderAndTheImageAsTextModeReadsIt) {
  Ready();
  UpdatePan(kImage);
  EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
  EXPECT_EQ(camera->MotorLoaderReceived(), loader_);
  EXPECT_EQ(camera->MotorImageReceived(), kImageSent);
  EXPECT_EQ(PauseSeconds(), WholeUpdate(kImageBlocks));
  // 0 at the start, 5 for the echo, then the count before each raise: 5 and 6 for the loader's
  // two full blocks, 7 for the prompt wait's pass; 8 a full image block; 360 on success.
  const std::vector<Shown> expected = {{0}, {5}, {6}, {7}, {16}, {24}, {32}, {40}, {360, true}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_EQ(DiagnosticText(), "aPlease apply API codeQLD Success");
  EXPECT_EQ(pausesWithAButtonUndimmed, 0);
  EXPECT_TRUE(popups.empty());
}

// A DOS end-of-file mark after the last record ends the image as a text-mode read gives it: the
// controller never sees the mark.
TEST_F(PanTiltUpdateTest, ACtrlZAfterTheLastRecordIsNotSent) {
  Ready();
  UpdatePan(kImage + "\x1A");
  EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
  EXPECT_EQ(camera->MotorImageReceived(), kImageSent);
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
}

// The prompt and the success text each come in three pieces, a few milliseconds apart.
TEST_F(PanTiltUpdateTest, TextsInPiecesAreRecognisedAsTheirLastPieceArrives) {
  Ready();
  Faults split;
  split.splitReplies = camera_sim::SplitReplies{.pieces = 3};
  SetFault(split);
  UpdatePan(kImage);
  EXPECT_EQ(camera->MotorImageReceived(), kImageSent);
  EXPECT_EQ(PauseSeconds(), WholeUpdate(kImageBlocks));
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_EQ(DiagnosticText(), "aPlease apply API codeQLD Success");
}

TEST_F(PanTiltUpdateTest, TheTiltControllerIsUpdatedFromTheTiltPath) {
  Ready();
  ChooseImage(PT_AUX_BUTTON_5, WriteFile("tilt.hex", {kImage.begin(), kImage.end()}));
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"Load Tilt FW File"});
  EXPECT_FALSE(Dimmed(PT_BTN_TILT_UPDATE, PT_PanHandle));
  EXPECT_TRUE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  ClickPt(PT_BTN_TILT_UPDATE);
  EXPECT_EQ(camera->MotorImageReceived(), kImageSent);
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  // The pan button was dimmed before and is dimmed again; the rest is undimmed.
  EXPECT_TRUE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_BTN_TILT_UPDATE, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_2, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_5, PT_PanHandle));
}

TEST_F(PanTiltUpdateTest, BothUpdateButtonsUndimmedStayUndimmedAfterAnUpdate) {
  Ready();
  ChooseImage(PT_AUX_BUTTON_5, WriteFile("tilt.hex", {kImage.begin(), kImage.end()}));
  UpdatePan(kImage);
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  for (int button : {PT_BTN_PAN_UPDATE, PT_BTN_TILT_UPDATE, PT_AUX_BUTTON_2, PT_AUX_BUTTON_5}) {
    EXPECT_FALSE(Dimmed(button, PT_PanHandle)) << button;
  }
}

TEST_F(PanTiltUpdateTest, BrowseShowsTheChosenPathAndACancelledOneChangesNothing) {
  Ready();
  const std::string path = WriteFile("pan.hex", {kImage.begin(), kImage.end()});
  ChooseImage(PT_AUX_BUTTON_2, path);
  EXPECT_EQ(Text(PT_PAN_FILE_PATH, PT_PanHandle), path);
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  AnswerFileDialogs({std::nullopt});
  ClickPt(PT_AUX_BUTTON_2);
  AnswerFileDialogs({std::nullopt});
  ClickPt(PT_AUX_BUTTON_5);
  EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Load Pan FW File", "Load Pan FW File",
                                                    "Load Tilt FW File"}));
  EXPECT_EQ(Text(PT_PAN_FILE_PATH, PT_PanHandle), path);
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  EXPECT_EQ(Text(PT_TILT_FILE_PATH, PT_PanHandle), "");
  EXPECT_TRUE(Dimmed(PT_BTN_TILT_UPDATE, PT_PanHandle));
}

// The port is back in the VISCA mode after an update: the rate the technician connected at, and
// the VISCA handler alone receives (the pan/tilt ring takes nothing more).
TEST_F(PanTiltUpdateTest, AfterTheUpdateThePortRunsAtTheViscaRateWithTheViscaHandler) {
  Ready();
  UpdatePan(kImage);
  const std::size_t before = camera->Wire().size();
  const unsigned ringIndex = u32MsgWrIdx;
  EXPECT_EQ(ChkMachineID(), 0);
  EXPECT_EQ(s32MachineID, 1);
  const std::vector<camera_sim::WireByte> wire = camera->Wire();
  std::vector<uint8_t> toCamera;
  std::vector<uint8_t> fromCamera;
  for (std::size_t i = before; i < wire.size(); ++i) {
    EXPECT_EQ(wire[i].rate, kVisca);
    (wire[i].direction == Direction::kToCamera ? toCamera : fromCamera).push_back(wire[i].value);
  }
  EXPECT_EQ(toCamera, (std::vector<uint8_t>{0x88, 0x30, 0x01, 0xFF}));
  EXPECT_EQ(fromCamera, (std::vector<uint8_t>{0x88, 0x30, 0x02, 0xFF}));
  EXPECT_EQ(u32MsgWrIdx, ringIndex);
}

// The controller's texts held back until the pause of that number; pause 1 is the one before
// the update, the echo wait's passes are pauses 2 to 16, the prompt wait's 3 to 12.
struct LateCase {
  const char* name;
  MotorStage stage;
  std::size_t pause;  // the held text comes at this pause; 0: never
  bool succeeds;
  Seconds pauses;
};

void PrintTo(const LateCase& c, std::ostream* out) {
  *out << c.name;
}

class LateTexts : public PanTiltUpdateTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateTexts, EachWaitRunsItsPassesAndNoMore) {
  const LateCase& c = GetParam();
  Ready();
  Faults held;
  held.motorHeldAt = c.stage;
  SetFault(held);
  if (c.pause > 0) faultsAtPause[c.pause] = Faults{};
  UpdatePan(kImage);
  EXPECT_EQ(PauseSeconds(), c.pauses);
  EXPECT_EQ(PanelShows(), c.succeeds ? (Shown{360, true, false}) : kFailedShown);
  EXPECT_EQ(camera->MotorImageReceived(), c.succeeds ? kImageSent : "");
}

// A full update whose echo or prompt came at the given pass of its wait.
Seconds EchoAt(int pass) {
  return Join({kAround, Repeat(0.2, pass), kPromptPass, kBeforeImage, Repeat(0.1, kImageBlocks),
               kSuccessPass, kAround});
}
Seconds PromptAt(int pass) {
  return Join({kAround, kEchoPass, Repeat(1.0, pass), kBeforeImage, Repeat(0.1, kImageBlocks),
               kSuccessPass, kAround});
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateTexts,
    ::testing::Values(LateCase{"EchoOnTheSecondPass", MotorStage::kEcho, 3, true, EchoAt(2)},
                      LateCase{"EchoOnTheFifteenthPass", MotorStage::kEcho, 16, true, EchoAt(15)},
                      LateCase{"NoEcho", MotorStage::kEcho, 0, false,
                               Join({kAround, Repeat(0.2, 15), kAround})},
                      LateCase{"PromptOnTheTenthPass", MotorStage::kPrompt, 12, true, PromptAt(10)},
                      LateCase{"NoPrompt", MotorStage::kPrompt, 0, false,
                               Join({kAround, kEchoPass, Repeat(1.0, 10), kAround})}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

// "Failed" from the controller, in place of its text or right after it, at each stage.
struct RefusalCase {
  const char* name;
  Faults faults;
  std::size_t loaderSent;  // bytes of the loader the controller heard
  bool imageSent;          // and then the whole image
  Seconds pauses;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

Faults FailedAt(MotorStage stage) {
  Faults faults;
  faults.motorFailedAt = stage;
  return faults;
}
Faults FailedBeside(MotorStage stage) {
  Faults faults;
  faults.motorFailedBesideAt = stage;
  return faults;
}

class Refusals : public PanTiltUpdateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, FailedEndsTheUpdateAtTheNextCheck) {
  const RefusalCase& c = GetParam();
  Ready();
  SetFault(c.faults);
  UpdatePan(kImage);
  EXPECT_EQ(Heard(), Sent(c.loaderSent, c.imageSent ? kImageSent : ""));
  EXPECT_EQ(PauseSeconds(), c.pauses);
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const Shown& s) { return s.done; }));
  EXPECT_TRUE(popups.empty());
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_2, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_5, PT_PanHandle));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        // The "a" of "Failed" ends the echo wait as the echo would; "Failed" is then seen after
        // the loader's first full block, and the rest of the loader is not sent.
        RefusalCase{"InPlaceOfTheEcho", FailedAt(MotorStage::kEcho), 128, false,
                    Join({kAround, kEchoPass, kAround})},
        RefusalCase{"BesideTheEcho", FailedBeside(MotorStage::kEcho), 128, false,
                    Join({kAround, kEchoPass, kAround})},
        RefusalCase{"InPlaceOfThePrompt", FailedAt(MotorStage::kPrompt), kLoaderSize, false,
                    Join({kAround, kEchoPass, kPromptPass, kAround})},
        RefusalCase{"BesideThePrompt", FailedBeside(MotorStage::kPrompt), kLoaderSize, false,
                    Join({kAround, kEchoPass, kPromptPass, kAround})},
        RefusalCase{"InPlaceOfTheSuccess", FailedAt(MotorStage::kImage), kLoaderSize, true,
                    WholeUpdate(kImageBlocks)},
        RefusalCase{"BesideTheSuccess", FailedBeside(MotorStage::kImage), kLoaderSize, true,
                    WholeUpdate(kImageBlocks)}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A record the controller refuses in the image's first block: "Failed" is seen after that block,
// and nothing more of the image is sent.
TEST_F(PanTiltUpdateTest, FailedDuringTheImageStopsItAfterTheBlock) {
  Ready();
  std::string image = kImage;
  image[20] = image[20] == '0' ? '1' : '0';  // a data digit of the first record: its sum is wrong
  UpdatePan(image);
  EXPECT_EQ(Heard(), Sent(kLoaderSize, WithLineFeeds(image).substr(0, 1024)));
  EXPECT_EQ(PauseSeconds(),
            Join({kAround, kEchoPass, kPromptPass, kBeforeImage, kAfterBlock, kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
}

// A long image carries the count past 355 only on success: here the controller refuses it at its
// end, and the done LED never lights.
TEST_F(PanTiltUpdateTest, ALongImageHoldsTheProgressAt355UntilTheSuccess) {
  Ready();
  const std::string image = MotorHexImage(1100);  // 47 full blocks: 8 + 8 x 47 > 360
  const int blocks = static_cast<int>(WithLineFeeds(image).size() / 1024);
  ASSERT_GE(blocks, 44);
  SetFault(FailedAt(MotorStage::kImage));
  UpdatePan(image);
  EXPECT_EQ(PauseSeconds(), WholeUpdate(blocks));
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 2], (Shown{355}));
  EXPECT_EQ(shown.back(), kFailedShown);
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const Shown& s) { return s.done; }));

  SetFault({});
  pauses.clear();
  ClickPt(PT_BTN_PAN_UPDATE);
  EXPECT_EQ(PauseSeconds(), WholeUpdate(blocks));
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
}

// The loader file's name from the settings, used as it stands.
struct LoaderNameCase {
  const char* name;
  const char* setting;
  const char* fileWritten;  // beside the program; nullptr: none
  bool succeeds;
};

void PrintTo(const LoaderNameCase& c, std::ostream* out) {
  *out << c.name;
}

class LoaderNames : public PanTiltUpdateTest,
                    public ::testing::WithParamInterface<LoaderNameCase> {};

TEST_P(LoaderNames, TheLoaderIsTheFileTheSettingNames) {
  const LoaderNameCase& c = GetParam();
  Ready();
  if (c.fileWritten == nullptr) {
    std::filesystem::remove(loaderPath_);
  } else {
    std::filesystem::rename(loaderPath_, loaderPath_.parent_path() / c.fileWritten);
  }
  NameLoader(c.setting);
  UpdatePan(kImage);
  if (c.succeeds) {
    EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
    EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  } else {
    EXPECT_EQ(Heard(), "a");
    EXPECT_EQ(PauseSeconds(), Join({kAround, kEchoPass, kAround}));
    EXPECT_EQ(PanelShows(), kFailedShown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderNames,
    ::testing::Values(LoaderNameCase{"Default", kLoaderName, kLoaderName, true},
                      LoaderNameCase{"FiveCharacters", "Q.bin", "Q.bin", true},
                      LoaderNameCase{"OneCharacter", "Q", "Q", true},
                      LoaderNameCase{"Missing", kLoaderName, nullptr, false},
                      LoaderNameCase{"ShortNameMissing", "Q.bin", kLoaderName, false},
                      LoaderNameCase{"Empty", "", kLoaderName, false}),
    [](const ::testing::TestParamInfo<LoaderNameCase>& info) {
      return std::string(info.param.name);
    });

// An empty motor image: nothing is sent after the loader, and the success wait runs out.
TEST_F(PanTiltUpdateTest, AnEmptyImageEndsWhenTheSuccessWaitRunsOut) {
  Ready();
  UpdatePan("");
  EXPECT_EQ(Heard(), Sent(kLoaderSize));
  EXPECT_EQ(PauseSeconds(),
            Join({kAround, kEchoPass, kPromptPass, kBeforeImage, Repeat(1.0, 60), kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
}

TEST_F(PanTiltUpdateTest, AMissingImageFailsBeforeAnyOfItIsSent) {
  Ready();
  ChooseImage(PT_AUX_BUTTON_2, WriteFile("pan.hex", {kImage.begin(), kImage.end()}));
  std::filesystem::remove(Text(PT_PAN_FILE_PATH, PT_PanHandle));
  pauses.clear();
  ClickPt(PT_BTN_PAN_UPDATE);
  EXPECT_EQ(Heard(), Sent(kLoaderSize));
  EXPECT_EQ(PauseSeconds(), Join({kAround, kEchoPass, kPromptPass, kBeforeImage, kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
}

// Not connected: no pop-up, nothing on the line, the start byte cannot be written and the update
// fails at once, without an echo wait; the port stays closed.
TEST_F(PanTiltUpdateTest, NotConnectedTheUpdateFailsAtTheStartByte) {
  Ready(false);
  UpdatePan(kImage);
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(PauseSeconds(), Join({kAround, kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_TRUE(popups.empty());
  EXPECT_LT(cvi::GetInQLen(kCom), 0) << "the port stays closed";
  EXPECT_EQ(PT_Setting_COMPORT(1), -1);
  EXPECT_EQ(PT_Setting_COMPORT(0), -1);
}

// The port taken by another program while it was closed for the switch: the pop-up, the update
// fails at once as its start byte cannot be written, and the switch back opens the port again at
// the VISCA rate.
TEST_F(PanTiltUpdateTest, ThePortNotReopenedAtTheLoaderRate) {
  Ready();
  line->failedOpens = {line->opens + 1};
  UpdatePan(kImage);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "[PT]Open ComPort  Error !!\n"}}));
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(PauseSeconds(), Join({kAround, kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_EQ(ChkMachineID(), 0) << "the port runs in the VISCA mode again";
}

// Neither open succeeds: both pop-ups, and the link still counts as connected, its port closed.
TEST_F(PanTiltUpdateTest, ThePortNotReopenedAtEitherRate) {
  Ready();
  line->failedOpens = {line->opens + 1, line->opens + 2};
  UpdatePan(kImage);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "[PT]Open ComPort  Error !!\n"},
                                        {"Error", "Open ComPort  Error !!\n"}}));
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_EQ(ConnectStatus, 1);
  EXPECT_LT(cvi::GetInQLen(kCom), 0);
}

// ---- A port that goes while the update runs
// ------------------------------------------------------

// The update ends at the first write the port does not take, or at the first look of a wait once
// the port was let go or its device has gone (a pulled adapter, which leaves the port connected):
// with the failure shown and no more of its waits; the Update callback then switches back and
// gives the buttons back as after any failure.
struct LostPortCase {
  const char* name;
  std::optional<std::size_t> goneAfter;  // the device goes after hearing so many bytes
  std::optional<MotorStage> held;        // the controller's text of that stage does not come
  std::size_t disconnectAfterPause;      // in the event pass after this pause; 0: none
  std::size_t loaderHeard;
  std::size_t imageHeard;
  Seconds pauses;
  std::vector<Popup> popups;
};

void PrintTo(const LostPortCase& c, std::ostream* out) {
  *out << c.name;
}

class LostPort : public PanTiltUpdateTest, public ::testing::WithParamInterface<LostPortCase> {
 protected:
  // What the connect toggle switched off does, run as a callback inside an event pass of the
  // update.
  static void SwitchOff(void*) {
    cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 0);
    Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  }
};

TEST_P(LostPort, TheUpdateFailsAtOnce) {
  const LostPortCase& c = GetParam();
  Ready();
  Faults faults;
  faults.vanishAfterBytes = c.goneAfter;
  faults.motorHeldAt = c.held;
  SetFault(faults);
  atPause = [&](std::size_t pause) {
    if (pause == c.disconnectAfterPause) Fl::add_timeout(0.0, SwitchOff);
  };
  UpdatePan(kImage);
  EXPECT_EQ(Heard(), Sent(c.loaderHeard, kImageSent.substr(0, c.imageHeard)));
  EXPECT_EQ(PauseSeconds(), c.pauses);
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_EQ(popups, c.popups);
  EXPECT_EQ(camera->MotorImageReceived().size(), c.imageHeard);
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_2, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_5, PT_PanHandle));
  EXPECT_EQ(u8UpdateRunning, 0);
}

// The device goes in the middle of a write; the next write is the first it does not take. The
// switch back then cannot set the port to the VISCA rate, and says so.
const std::vector<Popup> kNotReopened = {{"Error", "Open ComPort  Error !!\n"}};

INSTANTIATE_TEST_SUITE_P(
    Table, LostPort,
    ::testing::Values(
        LostPortCase{"DeviceGoneInTheLoader",
                     1 + 200,
                     {},
                     0,
                     200,
                     0,
                     Join({kAround, kEchoPass, kAround}),
                     kNotReopened},
        LostPortCase{"DeviceGoneInTheImage",
                     1 + kLoaderSize + 1500,
                     {},
                     0,
                     kLoaderSize,
                     1500,
                     Join({kAround, kEchoPass, kPromptPass, kBeforeImage, Repeat(0.1, 2), kAround}),
                     kNotReopened},
        LostPortCase{"DeviceGoneInTheEchoWait", 1, MotorStage::kEcho, 0, 0, 0,
                     Join({kAround, kAround}), kNotReopened},
        LostPortCase{"DeviceGoneInThePromptWait", 1 + kLoaderSize, MotorStage::kPrompt, 0,
                     kLoaderSize, 0, Join({kAround, kEchoPass, kAround}), kNotReopened},
        LostPortCase{"DeviceGoneInTheSuccessWait", 1 + kLoaderSize + kImageSent.size(),
                     MotorStage::kImage, 0, kLoaderSize, kImageSent.size(),
                     Join({kAround, kEchoPass, kPromptPass, kBeforeImage, Repeat(0.1, kImageBlocks),
                           kAround}),
                     kNotReopened},
        LostPortCase{"SwitchedOffInTheEchoWait",
                     {},
                     MotorStage::kEcho,
                     2,
                     0,
                     0,
                     Join({kAround, kEchoPass, kAround}),
                     {}},
        LostPortCase{"SwitchedOffInThePromptWait",
                     {},
                     MotorStage::kPrompt,
                     3,
                     kLoaderSize,
                     0,
                     Join({kAround, kEchoPass, kPromptPass, kAround}),
                     {}},
        LostPortCase{"SwitchedOffInTheSuccessWait",
                     {},
                     MotorStage::kImage,
                     9,
                     kLoaderSize,
                     kImageSent.size(),
                     Join({kAround, kEchoPass, kPromptPass, kBeforeImage, Repeat(0.1, kImageBlocks),
                           Repeat(1.0, 2), kAround}),
                     {}}),
    [](const ::testing::TestParamInfo<LostPortCase>& info) {
      return std::string(info.param.name);
    });

// A controller that stops reading in the middle of the image: the write that the line cannot take
// whole within the port's time-out ends the update, and nothing is written after it.
TEST_F(PanTiltUpdateTest, AWriteTakenOnlyInPartEndsTheUpdate) {
  Ready();
  const std::string image = MotorHexImage(3000);  // far more than the line's buffers hold
  const std::string sent = WithLineFeeds(image);
  const std::size_t beforeImage = 1 + kLoaderSize;
  Faults stops;
  stops.stopReadingAfterBytes = beforeImage + 2 * 1024;
  SetFault(stops);
  // Once the update has given up, the controller reads again what the line held.
  atPause = [&](std::size_t) {
    if (line->writtenAtFirstShortWrite) SetFault({});
  };
  UpdatePan(image);
  ASSERT_TRUE(line->writtenAtFirstShortWrite.has_value());
  EXPECT_EQ(line->written.load(), *line->writtenAtFirstShortWrite) << "nothing written after it";
  const std::size_t imageTaken = line->written - beforeImage;
  ASSERT_LT(imageTaken, sent.size());
  EXPECT_EQ(Heard(), Sent(kLoaderSize, sent.substr(0, imageTaken)));
  const int fullBlocks = static_cast<int>(imageTaken / 1024);
  EXPECT_GE(fullBlocks, 2);
  EXPECT_EQ(PauseSeconds(), Join({kAround, kEchoPass, kPromptPass, kBeforeImage,
                                  Repeat(0.1, fullBlocks), kAround}));
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_TRUE(popups.empty());
}

// ---- Clicks inside an update ------------------------------------------------------------------

// Pauses of an update: 1 before it, 2 the echo wait's pass, 3 the prompt wait's, 4 the one before
// the image, 5 to 8 after its blocks, 9 the success wait's pass, 10 after the update.
constexpr std::size_t kAfterTheFirstImageBlock = 5;

// Every callback that starts work, run by the engine inside one of the update's event passes as
// if its control had been clicked: each returns at once. The controller hears one update, no
// dialog opens, no second update or download starts, and the panels stay as they are.
class WorkInsideAnUpdate : public PanTiltUpdateTest,
                           public ::testing::WithParamInterface<WorkCallback> {
 protected:
  static void Call(void*) { GetParam().Commit(); }
};

TEST_P(WorkInsideAnUpdate, ReturnsAtOnce) {
  Ready();
  // What each would start: a tilt update, a download of this image, a dialog.
  ChooseImage(PT_AUX_BUTTON_5, WriteFile("tilt.hex", {kImage.begin(), kImage.end()}));
  std::strcpy(path, WriteFile("dsp.bin", std::vector<uint8_t>(32000, 0x11)).c_str());
  ChooseImage(PT_AUX_BUTTON_2, WriteFile("pan.hex", {kImage.begin(), kImage.end()}));
  AnswerFileDialogs({WriteFile("other.hex", {kImage.begin(), kImage.end()})});
  dialogTitles.clear();
  pauses.clear();
  atPause = [](std::size_t pause) {
    if (pause == kAfterTheFirstImageBlock) Fl::add_timeout(0.0, Call);
  };
  ClickPt(PT_BTN_PAN_UPDATE);
  EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
  EXPECT_EQ(PauseSeconds(), WholeUpdate(kImageBlocks));
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_TRUE(popups.empty());
  EXPECT_TRUE(dialogTitles.empty());
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
  EXPECT_FALSE(cvi::PanelShown(panelHandle));
  EXPECT_EQ(fs::path(Text(PT_PAN_FILE_PATH, PT_PanHandle)).filename(), "pan.hex");
  EXPECT_EQ(pausesWithAButtonUndimmed, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkInsideAnUpdate, ::testing::ValuesIn(kWorkCallbacks),
                         [](const ::testing::TestParamInfo<WorkCallback>& info) {
                           return std::string(info.param.name);
                         });

// The main panel's link controls while it is hidden behind an update: Load FW and the two
// selectors stay out of reach, and once the update has ended they are as the link is again.
TEST_F(PanTiltUpdateTest, TheMainPanelsLinkControlsAreOutOfReachUntilTheUpdateEnds) {
  Ready();
  ASSERT_FALSE(Dimmed(MAIN_BTN_LOAD_FW));
  int pausesWithALinkControlUsable = 0;
  atPause = [&](std::size_t) {
    if (!Dimmed(MAIN_BTN_LOAD_FW) || !Dimmed(MAIN_RING_COMPORT) || !Dimmed(MAIN_RING_BAUD)) {
      ++pausesWithALinkControlUsable;
    }
  };
  UpdatePan(kImage);
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_EQ(pausesWithALinkControlUsable, 0);
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW)) << "connected, and nothing runs";
  EXPECT_TRUE(Dimmed(MAIN_RING_COMPORT));
  EXPECT_TRUE(Dimmed(MAIN_RING_BAUD));
}

// The close box, pressed while the update runs: the pan/tilt panel stays with its progress, and
// the main panel, with Quit, the connect toggle, Load FW and Download, stays away until the update
// has ended. Then the close box leads back again.
TEST_F(PanTiltUpdateTest, TheCloseBoxDoesNothingWhileAnUpdateRuns) {
  Ready();
  int pausesWithTheMainPanel = 0;
  atPause = [&](std::size_t pause) {
    if (pause == kAfterTheFirstImageBlock) {
      xtest::SendCloseRequest(fl_display, fl_xid(cvi::PanelWindow(PT_PanHandle)));
    }
    if (cvi::PanelShown(panelHandle) || !cvi::PanelShown(PT_PanHandle)) {
      ++pausesWithTheMainPanel;
    }
  };
  UpdatePan(kImage);
  EXPECT_EQ(pausesWithTheMainPanel, 0);
  EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
  EXPECT_EQ(PauseSeconds(), WholeUpdate(kImageBlocks));
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
  EXPECT_FALSE(cvi::PanelShown(panelHandle));

  xtest::CloseWindow(cvi::PanelWindow(PT_PanHandle));
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
}

// A quit asked for by a callback inside one of the update's event passes: the update goes on to
// its end, the port is put back into the VISCA mode, and only then does the event loop end.
class QuitInsideAnUpdate : public PanTiltUpdateTest {
 protected:
  static void Quit(void* self) {
    auto* test = static_cast<QuitInsideAnUpdate*>(self);
    test->atQuit = PanelShows();
    test->heardAtQuit = test->Heard().size();
    QuitCB(panelHandle, MAIN_BTN_QUIT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  }
  static void GiveUp(void*) { cvi::QuitUserInterface(99); }

  std::optional<Shown> atQuit;
  std::size_t heardAtQuit = 0;
};

TEST_F(QuitInsideAnUpdate, EndsTheLoopOnlyOnceThePortIsBackInTheViscaMode) {
  Ready();
  ChooseImage(PT_AUX_BUTTON_2, WriteFile("pan.hex", {kImage.begin(), kImage.end()}));
  pauses.clear();
  atPause = [this](std::size_t pause) {
    if (pause == kAfterTheFirstImageBlock) Fl::add_timeout(0.0, Quit, this);
  };
  Fl::add_timeout(60.0, GiveUp);  // should the quit be lost
  ClickDuringRun(PT_BTN_PAN_UPDATE, PT_PanHandle);
  const int code = cvi::RunUserInterface();
  Fl::remove_timeout(GiveUp);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(atQuit.has_value());
  EXPECT_EQ(*atQuit, (Shown{16})) << "asked for after the first image block";
  EXPECT_LT(heardAtQuit, Sent(kLoaderSize, kImageSent).size());

  EXPECT_EQ(Heard(), Sent(kLoaderSize, kImageSent));
  EXPECT_EQ(PauseSeconds(), WholeUpdate(kImageBlocks)) << "the pause after the update included";
  EXPECT_EQ(PanelShows(), (Shown{360, true, false}));
  EXPECT_EQ(u8UpdateRunning, 0);
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  const std::size_t before = camera->Wire().size();
  EXPECT_EQ(ChkMachineID(), 0) << "the VISCA handler receives";
  const std::vector<camera_sim::WireByte> wire = camera->Wire();
  ASSERT_GT(wire.size(), before);
  for (std::size_t i = before; i < wire.size(); ++i) EXPECT_EQ(wire[i].rate, kVisca);
}

}  // namespace
}  // namespace updater_test
