// The DSP update on the real main panel: the image chosen through Load FW, the download started
// by a click on Download, against the simulated camera over a pseudo-terminal. What the camera
// heard, what it now holds, and what the panel and its pop-ups show.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl_Return_Button.H>
// clang-format on

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/cvi/pauses.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/message_box.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

using camera_sim::Direction;

const DspVersionBytes kVersionBytes = {0x34, 0x12, 0x78, 0x56};

class DspUpdateTest : public UpdaterFixture {
 protected:
  // The camera on the line, connected at `baud`, the image chosen.
  void Ready(camera_sim::CameraConfig config, int baud, const Bytes& image) {
    StartCamera(config);
    ConnectAt(baud);
    ChooseImage(image);
  }
  // Download pressed; returns once the download has ended. What the camera heard during it.
  Bytes Download() {
    pauses.clear();
    return ClickDownload();
  }
  Bytes ToCamera() const { return camera->WireBytes(Direction::kToCamera); }

  // The whole download of `payload` by a camera of the second loader generation.
  static Bytes SecondGenerationRun(const Bytes& payload, const DspVersionBytes& version,
                                   bool irOff) {
    Bytes wire = Broadcast();
    if (irOff) Append(wire, IrOff());
    Bytes probe = payload;
    probe.resize(std::max<std::size_t>(probe.size(), kDspBlockSize), 0x00);
    Append(wire, Announce(0x88));
    Append(wire, Announce(0x99));
    Append(wire, Packet(kDspFirstBlockAddress, std::span(probe).first(kDspBlockSize)));
    Append(wire, Blocks(0x99, payload));
    Append(wire, Version(DspVersionWord::kWord0, version));
    Append(wire, Version(DspVersionWord::kWord1, version));
    return wire;
  }

  std::size_t Pauses(cvi::PauseKind kind, double seconds) const {
    return static_cast<std::size_t>(std::count_if(pauses.begin(), pauses.end(), [&](const auto& p) {
      return p.kind == kind && p.seconds == seconds;
    }));
  }
  bool PanelEndedWith(int busy, int fail, int pass) const {
    return Value(MAIN_LED_BUSY) == busy && Value(MAIN_LED_FAIL) == fail &&
           Value(MAIN_LED_PASS) == pass && !Dimmed(MAIN_BTN_DOWNLOAD) && !Dimmed(MAIN_AUX_BUTTON) &&
           !Dimmed(MAIN_BTN_LOAD_FW);
  }
  // A file that could not be opened or is no DSP image: Download waits for another choice.
  bool PanelEndedWithTheFileRefused() const {
    return Value(MAIN_LED_BUSY) == 0 && Value(MAIN_LED_FAIL) == 1 && Value(MAIN_LED_PASS) == 0 &&
           Dimmed(MAIN_BTN_DOWNLOAD) && !Dimmed(MAIN_AUX_BUTTON) && !Dimmed(MAIN_BTN_LOAD_FW);
  }
};

struct RateCase {
  int baud;
  bool irOff;
};

void PrintTo(const RateCase& c, std::ostream* out) {
  *out << c.baud;
}

class FullUpdate : public DspUpdateTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FullUpdate, EveryBlockInOrderTheCameraHoldsTheImageAndSussessIsShown) {
  const auto [baud, irOff] = GetParam();
  const Bytes image = DspImageFile(kDspPayloadSize, kVersionBytes, true);
  Ready({.cameraRate = baud}, baud, image);
  const Bytes wire = Download();
  EXPECT_EQ(wire, SecondGenerationRun(Payload(image), kVersionBytes, irOff));
  EXPECT_TRUE(CameraHolds(Payload(image)));
  EXPECT_EQ(camera->VersionWord(0), 0x1234);
  EXPECT_EQ(camera->VersionWord(1), 0x5678);
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_TRUE(PanelEndedWith(0, 0, 1));
  EXPECT_EQ(Text(MAIN_TEXT_PROGRESS), "100 %");
  // Two 10 ms sleeps for the probe and each of the 382 blocks, and no other pause.
  EXPECT_EQ(Pauses(cvi::PauseKind::kSleep, 0.010), 2 * (1 + kDspBlockCount));
  EXPECT_EQ(pauses.size(), 2 * (1 + kDspBlockCount));
}

INSTANTIATE_TEST_SUITE_P(Rates, FullUpdate,
                         ::testing::Values(RateCase{115200, false}, RateCase{19200, false},
                                           RateCase{9600, true}),
                         [](const auto& info) { return std::to_string(info.param.baud); });

// While it runs the panel shows it: busy, the three buttons dimmed; and each block's percentage
// in turn, address / 244.48 cut toward zero.
TEST_F(DspUpdateTest, ThePanelShowsTheDownloadRunningAndEveryPercentageInOrder) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  cvi::SetCtrlVal(panelHandle, MAIN_TEXT_PROGRESS, "57 %");
  std::vector<std::string> shown;
  int runningPasses = 0, passes = 0;
  cvi::SetPassHook([&](const cvi::PassRecord&) {
    ++passes;
    if (Value(MAIN_LED_BUSY) == 1 && Value(MAIN_LED_FAIL) == 0 && Value(MAIN_LED_PASS) == 0 &&
        Dimmed(MAIN_BTN_DOWNLOAD) && Dimmed(MAIN_AUX_BUTTON) && Dimmed(MAIN_BTN_LOAD_FW)) {
      ++runningPasses;
    }
    const std::string text = Text(MAIN_TEXT_PROGRESS);
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  });
  Download();
  cvi::SetPassHook(nullptr);
  EXPECT_EQ(runningPasses, passes);
  std::vector<std::string> expected = {"57 %"};  // not reset when a download starts
  for (std::size_t k = 0; k < kDspBlockCount; ++k) {
    const std::string text = std::to_string(static_cast<int>(DspBlockAddress(k) / 244.48)) + " %";
    if (expected.back() != text) expected.push_back(text);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(expected.size(), 102u);  // 57, then 0 to 100
}

// The same with the real box: the panel already shows the result while it is open.
TEST_F(DspUpdateTest, TheRealSussessBoxOpensOverTheFinishedPanel) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  gui::SetMessageBoxHook(nullptr);
  bool finishedWhileOpen = false;
  xtest::WindowUser user("Sussess", [&](Fl_Window* box) {
    finishedWhileOpen = PanelEndedWith(0, 0, 1);
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(box));
  });
  Download();
  EXPECT_TRUE(user.Acted());
  EXPECT_TRUE(finishedWhileOpen);
}

TEST_F(DspUpdateTest, AFirstGenerationLoaderTakesEveryBlockAnnouncedWith88AB) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200, .generation = 1}, 115200, image);
  const Bytes wire = Download();
  Bytes expected = Broadcast();
  Append(expected, Announce(0x88));
  const Bytes payload = Payload(image);
  Append(expected, Packet(kDspFirstBlockAddress, std::span(payload).first(kDspBlockSize)));
  Append(expected, Blocks(0x88, payload));
  Append(expected, Version(DspVersionWord::kWord0, kSmallDspImageVersion));
  Append(expected, Version(DspVersionWord::kWord1, kSmallDspImageVersion));
  EXPECT_EQ(wire, expected);
  EXPECT_TRUE(CameraHolds(Payload(image)));
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
}

// Every download probes afresh: the next one tries 88 AB first again.
TEST_F(DspUpdateTest, TheNextDownloadProbesTheFirstGenerationFirstAgain) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  Download();
  const Bytes second = Download();
  EXPECT_EQ(second, SecondGenerationRun(Payload(image), kSmallDspImageVersion, false));
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
}

TEST_F(DspUpdateTest, WhenNeitherGenerationAnswersTheProbeTheDownloadEndsWithCommunctionError) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  SetFaults([&](camera_sim::Faults& f) { f.silentParts = {camera_sim::Part::kDspLoader}; });
  Bytes expected = Broadcast();
  Append(expected, Announce(0x88));
  Append(expected, Announce(0x99));
  EXPECT_EQ(Download(), expected);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Warning", "It's Communction Error !!\n"}}));
  EXPECT_TRUE(PanelEndedWith(0, 1, 0));
  EXPECT_TRUE(pauses.empty()) << "no packet, so no sleep";
}

// Refused blocks go again after a pass and 0.2 s, up to 5 times; every block has its own 5.
struct RefusalCase {
  const char* name;
  camera_sim::RefuseBlock refuse;
  bool succeeds;
  std::size_t packetsForBlock5;
  std::size_t retryPauses;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusals : public DspUpdateTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ARefusedBlockIsRetriedAfterAPause) {
  const RefusalCase& c = GetParam();
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200, .generation = 1}, 115200, image);
  SetFaults([&](camera_sim::Faults& f) { f.refuseBlock = c.refuse; });
  const Bytes wire = Download();
  const Bytes payload = Payload(image);
  const Bytes block5 = Packet(DspBlockAddress(5), std::span(payload).subspan(5 * 64, 64));
  EXPECT_EQ(Count(wire, block5), c.packetsForBlock5);
  EXPECT_EQ(Pauses(cvi::PauseKind::kDelay, 0.2), c.retryPauses);
  EXPECT_EQ(Count(wire, Announce(0x99)), 0u);
  if (c.succeeds) {
    EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
    EXPECT_TRUE(PanelEndedWith(0, 0, 1));
    EXPECT_TRUE(CameraHolds(payload));
  } else {
    EXPECT_TRUE(popups.empty()) << "a failed block shows only on the LEDs";
    EXPECT_TRUE(PanelEndedWith(0, 1, 0));
    EXPECT_EQ(Text(MAIN_TEXT_PROGRESS), "1 %") << "the last block written was block 4";
    EXPECT_EQ(Count(wire, Packet(DspBlockAddress(6), std::span(payload).subspan(6 * 64, 64))), 0u);
    EXPECT_EQ(camera->VersionWord(0), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        RefusalCase{"Once", {.index = 5}, true, 2, 1},
        RefusalCase{"FiveTimes", {.index = 5, .times = 5}, true, 6, 5},
        RefusalCase{"TwoBlocksFiveTimesEach", {.index = 5, .times = 5, .blocks = 2}, true, 6, 10},
        RefusalCase{"SixTimes", {.index = 5, .times = 6}, false, 6, 5},
        RefusalCase{"Always", {.index = 5, .always = true}, false, 6, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Completion on the n-th attempt of a version command (the camera answers the attempts before
// with an error reply, which no wait takes).
struct VersionCase {
  const char* name;
  int errorReplies;  // the first so many version commands; 0: every one
  std::size_t word0Attempts, word1Attempts;
  std::vector<Popup> popups;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << c.name;
}

class VersionCommands : public DspUpdateTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCommands, EachIsTriedUpToFourTimes) {
  const VersionCase& c = GetParam();
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200, .generation = 1}, 115200, image);
  SetFaults([&](camera_sim::Faults& f) {
    f.errorReplyInstead =
        camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kVersion, .times = c.errorReplies};
  });
  const Bytes wire = Download();
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord0, kSmallDspImageVersion)), c.word0Attempts);
  EXPECT_EQ(Count(wire, Version(DspVersionWord::kWord1, kSmallDspImageVersion)), c.word1Attempts);
  EXPECT_EQ(popups, c.popups);
  const bool succeeded = c.popups.size() == 1 && c.popups[0] == kDspSuccess;
  EXPECT_TRUE(succeeded ? PanelEndedWith(0, 0, 1) : PanelEndedWith(0, 1, 0));
}

const Popup kVersionError = {"Error", "Write Version is not correct!!\n"};

INSTANTIATE_TEST_SUITE_P(
    Table, VersionCommands,
    ::testing::Values(VersionCase{"CompletedOnTheFourthAttempt", 3, 4, 1, {kDspSuccess}},
                      VersionCase{"FirstNeverCompleted", 4, 4, 1, {kVersionError}},
                      VersionCase{"SecondCompletedOnTheFourth", 7, 4, 4, {kVersionError}},
                      VersionCase{"NeitherCompleted", 0, 4, 4, {kVersionError, kVersionError}}),
    [](const auto& info) { return std::string(info.param.name); });

// 40 payload bytes: the probe carries 64 (24 of them zero), block 0x0080 the 40, every later
// block none; the version bytes past the end of the file are zero.
TEST_F(DspUpdateTest, AFortyBytePayloadGoesInTheFirstBlockAndEmptyBlocksFollow) {
  const Bytes image = DspImageFile(40, {}, false);
  Ready({.cameraRate = 115200}, 115200, image);
  const Bytes wire = Download();
  EXPECT_EQ(wire, SecondGenerationRun(Payload(image), {0, 0, 0, 0}, false));
  EXPECT_EQ(Count(wire, Packet(0x00C0, {})), 1u);
  EXPECT_EQ(Count(wire, Packet(0x5FC0, {})), 1u);
  const Bytes all = camera->DspMemory();
  const Bytes memory(all.begin() + 0x80, all.begin() + 0xC1);
  Bytes expected = Payload(image);
  expected.resize(64, 0x00);  // the probe's zeros
  expected.push_back(0xFF);   // nothing written from 0x00C0 on
  EXPECT_EQ(memory, expected);
  EXPECT_EQ(camera->VersionWord(0), 0);
  EXPECT_EQ(camera->VersionWord(1), 0);
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
}

// An empty file, one too short for a header, and one whose header sums to 730, also right after a
// good download: the warning, then the failure ending with Download dimmed, and no block goes out.
// The next file chosen enables Download again.
TEST_F(DspUpdateTest, AFileThatIsNoDspImageEndsWithItsWarning) {
  const Bytes good = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, good);
  Download();
  Bytes offByOne = good;
  offByOne[2] = 0xDC;  // 730
  for (const Bytes& file : {Bytes{}, Bytes(11, 0x01), offByOne}) {
    ChooseImage(file);
    EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
    EXPECT_EQ(Download(), Broadcast()) << file.size();
    EXPECT_EQ(popups, (std::vector<Popup>{{"Warning", "This is not VSK3 File !!\n"}}));
    EXPECT_TRUE(PanelEndedWithTheFileRefused()) << file.size();
  }
}

// A cancelled dialog empties the path but leaves the field as it was; Download then cannot open
// the file.
TEST_F(DspUpdateTest, ACancelledDialogLeavesNoPathAndDownloadCannotOpenTheFile) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  const std::string shown = Text(MAIN_FILE_PATH);
  EXPECT_NE(shown.find("image1.bin"), std::string::npos);
  AnswerFileDialogs({std::nullopt});
  Click(MAIN_BTN_LOAD_FW);
  EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Load FW File", "Load FW File"}));
  EXPECT_EQ(Text(MAIN_FILE_PATH), shown);
  EXPECT_EQ(Download(), Broadcast());
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "Open FW File  Error !!\n"}}));
  EXPECT_TRUE(PanelEndedWithTheFileRefused());
  ChooseImage(image);
  EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
}

TEST_F(DspUpdateTest, DownloadIsEnabledOnlyOnceAnImageWasChosen) {
  StartCamera();
  ConnectAt(9600);
  EXPECT_TRUE(Dimmed(MAIN_BTN_DOWNLOAD));
  AnswerFileDialogs({std::nullopt});
  Click(MAIN_BTN_LOAD_FW);
  EXPECT_TRUE(Dimmed(MAIN_BTN_DOWNLOAD));
  ChooseImage(DspImageFile(40, {}, false));
  EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
}

// The failure ending, except that Load FW stays dimmed while no port is connected.
TEST_F(DspUpdateTest, DownloadAfterThePortWasSwitchedOffEndsWithMachineIdError) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200}, 115200, image);
  ClickConnect();
  EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
  EXPECT_TRUE(Download().empty());
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", " Machine ID Error \n"}}));
  EXPECT_EQ(Value(MAIN_LED_BUSY), 0);
  EXPECT_EQ(Value(MAIN_LED_FAIL), 1);
  EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
  EXPECT_FALSE(Dimmed(MAIN_AUX_BUTTON));
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
}

// The camera's address from its answer to the broadcast: 1 to 7 go on, others end the download.
TEST_F(DspUpdateTest, TheCamerasAddressComesFromTheBroadcastsAnswer) {
  for (int address : {0, 8}) {
    const Bytes image = SmallDspImage();
    Ready({.cameraRate = 115200, .address = address}, 115200, image);
    EXPECT_EQ(Download(), Broadcast());
    EXPECT_EQ(popups, (std::vector<Popup>{{"Error", " Machine ID Error \n"}})) << address;
    ClickConnect();
  }
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 115200, .address = 5, .generation = 1}, 115200, image);
  const Bytes wire = Download();
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
  EXPECT_EQ(wire[4], 0x85) << "the probe's announce goes to address 5";
  EXPECT_EQ(wire.back(), 0xFF);
  EXPECT_EQ(Count(wire, {0x85, 0x01, 0x04, 0x88, 0xAB, 0xFF}), 1 + kDspBlockCount);
}

TEST_F(DspUpdateTest, WithoutACompletionOfTheIrReceiverCommandTheDownloadGoesOn) {
  const Bytes image = SmallDspImage();
  Ready({.cameraRate = 9600, .generation = 1}, 9600, image);
  SetFaults([&](camera_sim::Faults& f) {
    f.errorReplyInstead = camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kIrOff};
  });
  const Bytes wire = Download();
  EXPECT_EQ(Count(wire, IrOff()), 1u);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Warning", "Send Command For IR_Recevier Off is wrong.\n"},
                                        kDspSuccess}));
  EXPECT_TRUE(PanelEndedWith(0, 0, 1));
}

// ---- Pass counts, through the engine's pass hook -----------------------------------------------

class PassCounts : public DspUpdateTest {
 protected:
  void SetUp() override {
    DspUpdateTest::SetUp();
    if (HasFatalFailure()) return;
    cvi::SetPassHook([this](const cvi::PassRecord&) { ++passes; });
  }
  void TearDown() override {
    cvi::SetPassHook(nullptr);
    DspUpdateTest::TearDown();
  }
  int passes = 0;
};

TEST_F(PassCounts, TheAddressWaitRunsOutAfter50Passes) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(115200);
  SetFaults([&](camera_sim::Faults& f) { f.silentParts = {camera_sim::Part::kVisca}; });
  passes = 0;
  EXPECT_EQ(ChkMachineID(), -1);
  EXPECT_EQ(passes, 50);
  SetFaults([](camera_sim::Faults&) {});
  EXPECT_EQ(ChkMachineID(), 0);
}

// An announce no loader answers: 50 passes, then no packet and no sleep.
TEST_F(PassCounts, AnUnansweredAnnounceFailsTheBlockAfter50Passes) {
  StartCamera({.cameraRate = 115200});  // the second generation
  ConnectAt(115200);
  const Bytes before = ToCamera();
  const uint8_t data[3] = {1, 2, 3};
  passes = 0;
  EXPECT_EQ(VSK3_FW_Update_Func_Ver2(0x0080, data, 3), 1);
  EXPECT_EQ(passes, 50);
  const Bytes after = ToCamera();
  EXPECT_EQ(Bytes(after.begin() + static_cast<long>(before.size()), after.end()), Announce(0x88));
  EXPECT_TRUE(pauses.empty());
}

// A refused block: the reply's wait has only the passes that the announce's left of the 50, and
// the block ends with a pass and 10 ms as when it is taken.
TEST_F(PassCounts, TheTwoWaitsOfABlockShareOneCountOf50) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(115200);
  const uint8_t data[3] = {1, 2, 3};
  passes = 0;
  EXPECT_EQ(VSK3_FW_Update_Func_Ver3(0x0080, data, 3), 0);
  const int taken = passes;
  EXPECT_EQ(pauses.size(), 2u);

  SetFaults([&](camera_sim::Faults& f) {
    f.refuseBlock = camera_sim::RefuseBlock{.index = 0, .always = true};
  });
  passes = 0;
  pauses.clear();
  EXPECT_EQ(VSK3_FW_Update_Func_Ver3(0x0080, data, 3), 1);
  EXPECT_EQ(passes, 50 + 2) << "50 waiting, one after the announce's answer, one at the end";
  EXPECT_LT(taken, 50);
  ASSERT_EQ(pauses.size(), 2u);
  for (const cvi::Pause& pause : pauses) {
    EXPECT_EQ(pause.kind, cvi::PauseKind::kSleep);
    EXPECT_EQ(pause.seconds, 0.010);
  }
}

// An attempt of a version command that sees no completion waits 50 passes: after the last
// block's closing sleep come only the percentage's pass and the 4 attempts of each command.
TEST_F(PassCounts, EachVersionAttemptWithoutACompletionWaits50Passes) {
  Ready({.cameraRate = 115200, .generation = 1}, 115200, SmallDspImage());
  SetFaults([&](camera_sim::Faults& f) {
    f.errorReplyInstead = camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kVersion};
  });
  std::vector<std::size_t> pausesBeforePass;
  cvi::SetPassHook([&](const cvi::PassRecord&) { pausesBeforePass.push_back(pauses.size()); });
  Download();
  ASSERT_EQ(pauses.size(), 2 * (1 + kDspBlockCount));
  EXPECT_EQ(std::count(pausesBeforePass.begin(), pausesBeforePass.end(), pauses.size()),
            1 + 2 * 4 * 50);
}

// The IR-receiver command goes out at 9600 only, and without a completion its wait runs out after
// 50 passes. Counted from the pass in which the camera's address arrived to the end of a probe
// that no loader answers (50 passes for each generation).
TEST_F(PassCounts, TheIrReceiverWaitRunsOutAfter50PassesAt9600Only) {
  for (const auto& [baud, passesAfterAddress] : {std::pair{9600, 150}, std::pair{19200, 100}}) {
    Ready({.cameraRate = baud}, baud, SmallDspImage());
    SetFaults([&](camera_sim::Faults& f) {
      f.errorReplyInstead = camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kIrOff};
      f.silentParts = {camera_sim::Part::kDspLoader};
    });
    vsk3_success = 0;
    int after = -1;
    cvi::SetPassHook([&](const cvi::PassRecord&) {
      if (after >= 0) {
        ++after;
      } else if (vsk3_success == 1) {
        after = 0;
      }
    });
    const Bytes wire = Download();
    EXPECT_EQ(after, passesAfterAddress) << baud;
    EXPECT_EQ(Count(wire, IrOff()), baud == 9600 ? 1u : 0u) << baud;
    EXPECT_EQ(popups.back(), (Popup{"Warning", "It's Communction Error !!\n"})) << baud;
    ClickConnect();
  }
}

// On a closed port every write falls short: the senders and the broadcast tell only the
// diagnostic panel, and the broadcast's wait is not run.
TEST_F(PassCounts, AShortWriteIsToldOnlyOnTheDiagnosticPanel) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(115200);
  ClickConnect();
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 1;
  debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
  ASSERT_GT(debugPanel, 0);
  const tsCmdPacket irOff = {.u8DevAddr = 1, .u8Cmd = {0x08, 0x03}, .s32Len = 6};
  passes = 0;
  EXPECT_EQ(ChkMachineID(), -1);
  EXPECT_EQ(passes, 0);
  SetCommand(irOff);
  SetIRcmd(&irOff);
  const std::string text = DiagnosticText();
  cvi::DiscardPanel(debugPanel);
  debugPanel = 0;
  EXPECT_EQ(text, "Commend Transmit Error\nCommend Transmit Error\nCommend Transmit Error\n");
  EXPECT_TRUE(popups.empty());
  EXPECT_TRUE(ToCamera().empty());
}

}  // namespace
}  // namespace updater_test
