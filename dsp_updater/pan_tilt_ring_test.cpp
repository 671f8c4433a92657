// The receive handler of the pan/tilt loader mode: the controller's bytes arrive in pieces, each
// taken by calls of the handler as the engine makes them; whether the awaited text and "Failed"
// are then seen, and what the diagnostic panel shows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/queue_device.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "platform/serial/test_device_seam.h"
#include "testing/pty/temp_folder.h"

namespace updater_test {
namespace {

constexpr int kPort = 5;

class PanTiltRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(cvi::InitCVIRTEEx(0, nullptr, nullptr), 1);
    std::filesystem::copy_file(ORVO_MAINPL_UIR, folder_.Path() / "MainPL.uir");
    cvi::SetProjectDir(folder_.Path().string());
    ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 1;
    debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
    ASSERT_GT(debugPanel, 0);
    serial::InstallTestDevice(kPort, [this] { return std::make_unique<QueueDevice>(line_); });
    ASSERT_EQ(cvi::OpenComConfig(kPort, "", 19200, 0, 8, 1, 1024, 1024), 0);
    u8VerifyChksum = 0;
    u8UpdateFailed = 0;
    StartAt(0);
  }
  void TearDown() override {
    cvi::CloseCom(kPort);
    serial::RemoveTestDevice(kPort);
    cvi::DiscardPanel(debugPanel);
    debugPanel = 0;
    ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 0;
    cvi::SetProjectDir("");
  }

  // A ring of zeros whose next byte goes to `index`.
  static void StartAt(unsigned index) {
    std::memset(u8RecMsgBuf, 0, sizeof u8RecMsgBuf);
    u32MsgWrIdx = index;
  }
  static void Await(const char* text) {
    pCompStr = text;
    u8CompStrSize = static_cast<unsigned char>(std::strlen(text));
    u8VerifyChksum = 1;
  }
  void Put(const std::string& piece) {
    line_.input.insert(line_.input.end(), piece.begin(), piece.end());
  }
  void Call() { PT_COMCBFunc(kPort, cvi::LWRS_RXCHAR, nullptr); }
  // The piece arrives and the handler is called until it has taken all of it.
  void Arrive(const std::string& piece) {
    Put(piece);
    for (int call = 0; call < 8 && !line_.input.empty(); ++call) Call();
    EXPECT_TRUE(line_.input.empty());
  }
  static std::string Diagnostic() {
    char text[4096] = {};
    cvi::GetCtrlVal(debugPanel, DEBUG_TEXTBOX, text);
    return text;
  }

  QueueDevice::State line_;

 private:
  pty::TempFolder folder_;
};

struct StreamCase {
  const char* name;
  const char* awaited;              // armed before the first piece; nullptr: nothing awaited
  unsigned start;                   // ring index of the first byte
  std::vector<std::string> pieces;  // in this order, each taken before the next arrives
  bool arrived;                     // the awaited text was seen
  bool failed;                      // "Failed" was seen
};

void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

class Streams : public PanTiltRingTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(Streams, TextsAreSeenWhenTheirLastCharacterArrives) {
  const StreamCase& c = GetParam();
  StartAt(c.start);
  if (c.awaited != nullptr) Await(c.awaited);
  for (const std::string& piece : c.pieces) Arrive(piece);
  EXPECT_EQ(u8VerifyChksum, c.awaited != nullptr && !c.arrived ? 1 : 0);
  EXPECT_EQ(u8UpdateFailed, c.failed ? 1 : 0);
}

const char* const kEcho = u8CompString01;
const char* const kPrompt = u8CompString02;
const char* const kSuccess = u8CompString03;

INSTANTIATE_TEST_SUITE_P(
    Table, Streams,
    ::testing::Values(
        StreamCase{"Echo", kEcho, 0, {"a"}, true, false},
        StreamCase{"EchoAtTheRingsLastIndex", kEcho, 127, {"a"}, true, false},
        StreamCase{"NoEcho", kEcho, 0, {"A"}, false, false},
        StreamCase{"Prompt", kPrompt, 0, {"Please apply API code"}, true, false},
        // Stored at positions 120 to 127 and 0 to 12.
        StreamCase{"PromptAcrossTheRingsEnd", kPrompt, 120, {"Please apply API code"}, true, false},
        StreamCase{
            "PromptSplitOverTwoChunks", kPrompt, 0, {"Please ap", "ply API code"}, true, false},
        StreamCase{"PromptSplitAcrossTheRingsEnd",
                   kPrompt,
                   110,
                   {"Please apply API", " code"},
                   true,
                   false},
        StreamCase{"PromptAfterOtherText",
                   kPrompt,
                   0,
                   {"QLD loader v2\r\nPlease apply API code"},
                   true,
                   false},
        StreamCase{
            "PromptFirstCharacterDiffers", kPrompt, 0, {"Xlease apply API code"}, false, false},
        StreamCase{"PromptInOtherCase", kPrompt, 0, {"please apply API code"}, false, false},
        StreamCase{"PromptCutShort", kPrompt, 0, {"Please apply API cod"}, false, false},
        StreamCase{"Success", kSuccess, 0, {"QLD Success"}, true, false},
        StreamCase{"SuccessByteByByte",
                   kSuccess,
                   5,
                   {"Q", "L", "D", " ", "S", "u", "c", "c", "e", "s", "s"},
                   true,
                   false},
        StreamCase{"FailedBesideTheSuccess", kSuccess, 0, {"QLD SuccessFailed"}, true, true},
        StreamCase{
            "FailedBeforeThePrompt", kPrompt, 0, {"FailedPlease apply API code"}, true, true},
        StreamCase{"FailedWhileNothingIsAwaited", nullptr, 0, {"Failed"}, false, true},
        StreamCase{"FailedAcrossTheRingsEnd", kSuccess, 124, {"Failed"}, false, true},
        StreamCase{"FailedSplit", kSuccess, 0, {"Fai", "led"}, false, true},
        StreamCase{"FailedFirstCharacterDiffers", kSuccess, 0, {"failed"}, false, false},
        StreamCase{"FailedCutShort", kSuccess, 0, {"Faile"}, false, false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// The ring keeps what came before the text was armed: a text whose earlier characters were
// received then is seen as its last one arrives.
TEST_F(PanTiltRingTest, ATextBegunBeforeItWasAwaitedIsSeenAtItsLastCharacter) {
  Arrive("QLD Succes");
  Await(kSuccess);
  EXPECT_EQ(u8VerifyChksum, 1);
  Arrive("s");
  EXPECT_EQ(u8VerifyChksum, 0);
}

// A text that lies in the ring already is not seen again when it is armed anew.
TEST_F(PanTiltRingTest, ATextReceivedEarlierIsNotSeenWhenArmedAgain) {
  Await(kEcho);
  Arrive("a");
  Await(kEcho);
  EXPECT_EQ(u8VerifyChksum, 1);
  Arrive("b");
  EXPECT_EQ(u8VerifyChksum, 1);
}

// 300 bytes waiting: one call takes 128, the rest wait for later calls. The prompt lies in the
// second 128, so the first call does not see it.
TEST_F(PanTiltRingTest, ACallTakesAtMost128Bytes) {
  Await(kPrompt);
  std::string bytes(140, '.');
  bytes.replace(130, 0, kPrompt);
  bytes.resize(300, '-');
  Put(bytes);
  Call();
  EXPECT_EQ(cvi::GetInQLen(kPort), 172);
  EXPECT_EQ(u32MsgWrIdx, 0u);
  EXPECT_EQ(u8VerifyChksum, 1);
  EXPECT_EQ(Diagnostic(), bytes.substr(0, 128));
  Call();
  EXPECT_EQ(cvi::GetInQLen(kPort), 44);
  EXPECT_EQ(u8VerifyChksum, 0);
  Call();
  EXPECT_EQ(cvi::GetInQLen(kPort), 0);
  EXPECT_EQ(u32MsgWrIdx, 44u);
  EXPECT_EQ(Diagnostic(), bytes);
}

TEST_F(PanTiltRingTest, EachChunkIsShownAsReceived) {
  Arrive("100% %s %d %n\n");
  Arrive("Please apply API code");
  EXPECT_EQ(Diagnostic(), "100% %s %d %n\nPlease apply API code");
}

TEST_F(PanTiltRingTest, WithoutTheCharacterBitTheHandlerTakesNothing) {
  Await(kEcho);
  Put("a");
  PT_COMCBFunc(kPort, 0, nullptr);
  EXPECT_EQ(cvi::GetInQLen(kPort), 1);
  EXPECT_EQ(u8VerifyChksum, 1);
  EXPECT_EQ(u32MsgWrIdx, 0u);
  EXPECT_EQ(Diagnostic(), "");
}

// A failed read is told on the diagnostic panel, and no byte of it is handled.
TEST_F(PanTiltRingTest, AFailedReadShowsRs232GetErrorAndHandlesNothing) {
  StartAt(100);
  Await(kEcho);
  line_.readsFail = true;
  Put("aFailed");
  Call();
  EXPECT_EQ(Diagnostic(), "Rs232 Get Error\n");
  EXPECT_EQ(u32MsgWrIdx, 100u);
  EXPECT_EQ(u8VerifyChksum, 1);
  EXPECT_EQ(u8UpdateFailed, 0);
}

}  // namespace
}  // namespace updater_test
