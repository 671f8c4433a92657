// The VISCA receive handler: the camera's bytes arrive in pieces, each taken by one call of the
// handler as the engine makes it; what the reply flags and the camera address then say.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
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

using Bytes = std::vector<uint8_t>;

constexpr int kPort = 4;

class ViscaRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    serial::InstallTestDevice(kPort, [this] { return std::make_unique<QueueDevice>(line_); });
    ASSERT_EQ(cvi::OpenComConfig(kPort, "", 9600, 0, 8, 1, 1024, 1024), 0);
    s32MachineID = 1;
    vsk3_success = 0;
    cmd_complete = 0;
    StartAt(0);
  }
  void TearDown() override {
    cvi::CloseCom(kPort);
    serial::RemoveTestDevice(kPort);
  }

  // An empty ring whose next byte goes to `index`.
  static void StartAt(unsigned index) {
    std::memset(u8VSK3_RecMsg, 0, sizeof u8VSK3_RecMsg);
    u32RecMsg_W_Idx = u32RecMsg_R_Idx = index;
  }
  // The piece arrives; the handler is called until it has taken all of it.
  void Arrive(const Bytes& piece) {
    line_.input.insert(line_.input.end(), piece.begin(), piece.end());
    for (int call = 0; call < 8 && !line_.input.empty(); ++call) {
      COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
      EXPECT_EQ(u32RecMsg_R_Idx, u32RecMsg_W_Idx) << "every byte read is examined";
    }
    EXPECT_TRUE(line_.input.empty());
  }
  // One call of the handler, for what waits now.
  void OneCall(const Bytes& piece) {
    line_.input.insert(line_.input.end(), piece.begin(), piece.end());
    COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
  }

  QueueDevice::State line_;
};

struct RingCase {
  const char* name;
  int address;                // s32MachineID before
  unsigned start;             // ring index of the first byte
  std::vector<Bytes> pieces;  // in this order, each taken before the next arrives
  int blockAccepted;          // vsk3_success after
  int completion;             // cmd_complete after
  int addressAfter;           // s32MachineID after
};

void PrintTo(const RingCase& c, std::ostream* out) {
  *out << c.name;
}

class RingRules : public ViscaRingTest, public ::testing::WithParamInterface<RingCase> {};

// A reply that follows the terminator of an earlier one, as on the line.
const Bytes kEarlier = {0x90, 0x41, 0xFF};

Bytes After(const Bytes& earlier, const Bytes& reply) {
  Bytes bytes = earlier;
  bytes.insert(bytes.end(), reply.begin(), reply.end());
  return bytes;
}

TEST_P(RingRules, EachReplyIsClassifiedWhenItsTerminatorArrives) {
  const RingCase& c = GetParam();
  s32MachineID = c.address;
  StartAt(c.start);
  for (const Bytes& piece : c.pieces) Arrive(piece);
  EXPECT_EQ(vsk3_success, c.blockAccepted);
  EXPECT_EQ(cmd_complete, c.completion);
  EXPECT_EQ(s32MachineID, c.addressAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RingRules,
    ::testing::Values(
        RingCase{"BlockAccepted", 1, 0, {{0x90, 0x50, 0x01, 0xFF}}, 1, 0, 1},
        RingCase{"BlockAcceptedInTwoPieces", 1, 0, {{0x90, 0x50}, {0x01, 0xFF}}, 1, 0, 1},
        RingCase{"BlockAcceptedByteByByte", 1, 7, {{0x90}, {0x50}, {0x01}, {0xFF}}, 1, 0, 1},
        RingCase{"BlockAcceptedFromAddress3", 3, 0, {{0xB0, 0x50, 0x01, 0xFF}}, 1, 0, 3},
        RingCase{"BlockAcceptedFromAnotherAddress", 1, 0, {{0xA0, 0x50, 0x01, 0xFF}}, 0, 0, 1},
        RingCase{"BlockRefused", 1, 0, {{0x90, 0x50, 0x00, 0xFF}}, 0, 0, 1},
        // The first rule decides: a completion byte after X 50 is no completion.
        RingCase{"BlockRuleBeforeCompletion", 1, 0, {{0x90, 0x50, 0x51, 0xFF}}, 0, 0, 1},
        RingCase{"AcknowledgeSocket1", 1, 0, {After(kEarlier, {0x90, 0x41, 0xFF})}, 0, 0, 1},
        RingCase{
            "AcknowledgeSocket2OtherAddress", 1, 0, {After(kEarlier, {0xA0, 0x42, 0xFF})}, 0, 0, 1},
        RingCase{"CompletionSocket1", 1, 0, {After(kEarlier, {0x90, 0x51, 0xFF})}, 0, 1, 1},
        RingCase{
            "CompletionSocket2AnyHeader", 1, 0, {After(kEarlier, {0xF0, 0x52, 0xFF})}, 0, 1, 1},
        RingCase{"CompletionSocket0IsNone", 1, 0, {After(kEarlier, {0x90, 0x50, 0xFF})}, 0, 0, 1},
        RingCase{"AddressSet1", 1, 0, {{0x88, 0x30, 0x02, 0xFF}}, 1, 0, 1},
        RingCase{"AddressSet2", 1, 0, {{0x88, 0x30, 0x03, 0xFF}}, 1, 0, 2},
        RingCase{"AddressSet8", 1, 0, {{0x88, 0x30, 0x09, 0xFF}}, 1, 0, 8},
        RingCase{"AddressSet0", 1, 0, {{0x88, 0x30, 0x01, 0xFF}}, 1, 0, 0},
        RingCase{"AddressSetBy30Alone", 1, 0, {{0x00, 0x30, 0x05, 0xFF}}, 1, 0, 4},
        RingCase{"AddressSetBy88Alone", 1, 0, {{0x88, 0x00, 0x04, 0xFF}}, 1, 0, 3},
        // The acknowledge and completion rules come before the address rule.
        RingCase{"AcknowledgeBeforeAddressSet", 1, 0, {{0x88, 0x30, 0x41, 0xFF}}, 0, 0, 1},
        RingCase{"CompletionBeforeAddressSet", 1, 0, {{0x88, 0x30, 0x52, 0xFF}}, 0, 1, 1},
        RingCase{"ErrorReplyIsNothing", 1, 0, {{0x90, 0x60, 0x02, 0xFF}}, 0, 0, 1},
        RingCase{"ErrorReplyEndingLikeAnAcknowledge", 1, 0, {{0x90, 0x61, 0x41, 0xFF}}, 0, 0, 1},
        RingCase{"NoTerminatorNoReply", 1, 0, {{0x90, 0x50, 0x01}}, 0, 0, 1},
        // Terminators at ring indices 0, 1 and 2 take their earlier bytes from the ring's end.
        RingCase{"TerminatorAtIndex0", 1, 509, {{0x90, 0x50, 0x01, 0xFF}}, 1, 0, 1},
        RingCase{"TerminatorAtIndex1", 1, 510, {{0x90, 0x50, 0x01, 0xFF}}, 1, 0, 1},
        RingCase{"TerminatorAtIndex2", 1, 511, {{0x90, 0x50, 0x01, 0xFF}}, 1, 0, 1},
        RingCase{"AcrossTheEndInPieces", 1, 510, {{0x90}, {0x50, 0x01}, {0xFF}}, 1, 0, 1},
        // Several replies in one read, each in the order of its bytes: the second address set
        // is the one that stays, and the acceptance is judged by the address set before it.
        RingCase{
            "SeveralInOneRead",
            1,
            0,
            {{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF, 0x88, 0x30, 0x03, 0xFF, 0x88, 0x30, 0x05, 0xFF}},
            1,
            1,
            4},
        RingCase{"AcceptanceAfterTheAddressChanged",
                 1,
                 0,
                 {{0x88, 0x30, 0x03, 0xFF}, {0xA0, 0x50, 0x01, 0xFF}},
                 1,
                 0,
                 2}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

TEST_F(ViscaRingTest, AReadStopsAtTheRingsEndAndTheRestWaitsInTheQueue) {
  StartAt(500);
  OneCall(Bytes(20, 0x00));
  EXPECT_EQ(u32RecMsg_W_Idx, 0u);
  EXPECT_EQ(cvi::GetInQLen(kPort), 8);
  COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
  EXPECT_EQ(u32RecMsg_W_Idx, 8u);
  EXPECT_EQ(cvi::GetInQLen(kPort), 0);
}

// 508 bytes and a block acceptance: 512 bytes waiting when the write index is 0. The first
// read takes 509 of them, so the acceptance is still seen when its terminator comes next.
TEST_F(ViscaRingTest, AReadAtIndex0TakesTheRingLessThreeBytes) {
  Bytes bytes(508, 0x00);
  bytes.insert(bytes.end(), {0x90, 0x50, 0x01, 0xFF});
  OneCall(bytes);
  EXPECT_EQ(u32RecMsg_W_Idx, 509u);
  EXPECT_EQ(cvi::GetInQLen(kPort), 3);
  EXPECT_EQ(vsk3_success, 0);
  COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
  EXPECT_EQ(u32RecMsg_W_Idx, 0u);
  EXPECT_EQ(vsk3_success, 1);
}

// An acceptance whose last three bytes lie at the ring's end and whose terminator opens a long
// read at index 0: the read must not reach round onto those three bytes before they are judged.
TEST_F(ViscaRingTest, ALongReadKeepsTheBytesBeforeATerminatorAtItsStart) {
  StartAt(509);
  OneCall({0x90, 0x50, 0x01});
  ASSERT_EQ(u32RecMsg_W_Idx, 0u);
  Bytes bytes{0xFF};
  bytes.resize(511, 0x00);
  OneCall(bytes);
  EXPECT_EQ(vsk3_success, 1);
  EXPECT_EQ(u32RecMsg_W_Idx, 509u);
  EXPECT_EQ(cvi::GetInQLen(kPort), 2);
}

TEST_F(ViscaRingTest, WithoutTheCharacterBitTheHandlerTakesNothing) {
  line_.input = {0x90, 0x51, 0xFF};
  COMCallbackFunction(kPort, 0, nullptr);
  EXPECT_EQ(cvi::GetInQLen(kPort), 3);
  EXPECT_EQ(cmd_complete, 0);
  EXPECT_EQ(u32RecMsg_W_Idx, 0u);
}

// A failed read is told on the diagnostic panel and leaves the ring as it was.
TEST_F(ViscaRingTest, AFailedReadShowsRs232GetErrorAndLeavesTheRing) {
  ASSERT_EQ(cvi::InitCVIRTEEx(0, nullptr, nullptr), 1);
  pty::TempFolder folder;
  std::filesystem::copy_file(ORVO_MAINPL_UIR, folder.Path() / "MainPL.uir");
  cvi::SetProjectDir(folder.Path().string());
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 1;
  debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
  ASSERT_GT(debugPanel, 0);

  StartAt(100);
  line_.readsFail = true;
  OneCall({0x90, 0x51, 0xFF});
  char text[256] = {};
  cvi::GetCtrlVal(debugPanel, DEBUG_TEXTBOX, text);
  EXPECT_STREQ(text, "Rs232 Get Error\n");
  EXPECT_EQ(u32RecMsg_W_Idx, 100u);
  EXPECT_EQ(u32RecMsg_R_Idx, 100u);
  EXPECT_EQ(cmd_complete, 0);

  line_.readsFail = false;
  COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
  EXPECT_EQ(cmd_complete, 1) << "the bytes still waited";
  cvi::DiscardPanel(debugPanel);
  debugPanel = 0;
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 0;
  cvi::SetProjectDir("");
}

}  // namespace
}  // namespace updater_test
