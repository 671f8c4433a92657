/*
 * Tests SendViscaCommand and ViscaAddressSet over a wire fixture, where a scripted far end records
 * the frame it hears and then answers with timed reply pieces. The parameterised suite checks
 * which byte sequences end each kind of wait and which leave it to run out. The remaining tests
 * check the cost of a silent wait, the address-set retries, replies left over from before the
 * command, two exchanges on different threads, and a short write.
 */
#include "download_tool/visca_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "download_tool/test_support/pause_recorder.h"
#include "download_tool/test_support/scripted_far_end.h"
#include "download_tool/test_support/wire_fixture.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::IsEmpty;

// The block-announce body at the camera's address: header 0x81, body 01 04 99 AB, terminator FF.
const Bytes kAnnounceFrame = {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF};

// One reply scenario: `name` names the test and prints it, `reply` lists delayed pieces the far
// end sends, and `expected` is SendViscaCommand's result.
struct WaitCase {
  const char* name;
  TViscaWait wait;
  std::vector<ReplyPiece> reply;
  int expected;
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class ViscaWaitTest : public WireFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ViscaWaitTest, FindsOnlyTheAwaitedReply) {
  const WaitCase& c = GetParam();
  // The address-set wait goes with the broadcast address and body; every other wait sends the
  // announce, so the frame heard can be compared with a fixed one.
  const tsCmdPacket cmd = c.wait == vwAddressSet
                              ? MakeViscaCommand(kViscaBroadcastAddress, kViscaAddressSetBody)
                              : MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody);
  const Bytes frame = c.wait == vwAddressSet ? Bytes{0x88, 0x30, 0x01, 0xFF} : kAnnounceFrame;
  ScriptedFarEnd camera(ScriptLine(), frame.size(), c.reply);
  EXPECT_EQ(SendViscaCommand(run, cmd, c.wait), c.expected);
  EXPECT_EQ(camera.Heard(), frame);
  // Neither a found reply nor a wait that runs out raises a message box.
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

// Replies from address 1 carry header 0x90; 4y is the acknowledge and 5y the completion, both from
// socket 1 here.
const Bytes kAck = {0x90, 0x41, 0xFF};
const Bytes kCompletion = {0x90, 0x51, 0xFF};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ViscaWaitTest,
    ::testing::Values(
        WaitCase{"AckCompletion", vwAckCompletion, {{0ms, Join({kAck, kCompletion})}}, 0},
        WaitCase{"AckCompletionOtherSockets",
                 vwAckCompletion,
                 {{0ms, {0x90, 0x42, 0xFF, 0x90, 0x5F, 0xFF}}},
                 0},
        WaitCase{"AckCompletionSplit",
                 vwAckCompletion,
                 {{0ms, {0x90, 0x41}}, {30ms, {0xFF, 0x90}}, {30ms, {0x51, 0xFF}}},
                 0},
        WaitCase{"AckCompletionLate", vwAckCompletion, {{800ms, Join({kAck, kCompletion})}}, 0},
        WaitCase{"AckCompletionAfterNoise",
                 vwAckCompletion,
                 {{0ms, Join({{0x12, 0x90, 0x34}, kAck, kCompletion})}},
                 0},
        WaitCase{
            "AckCompletionApart", vwAckCompletion, {{0ms, Join({kAck, {0x00}, kCompletion})}}, -1},
        WaitCase{"CompletionWithoutAck", vwAckCompletion, {{0ms, kCompletion}}, -1},
        WaitCase{"AckCompletionForeignAddress",
                 vwAckCompletion,
                 {{0ms, {0xA0, 0x41, 0xFF, 0xA0, 0x51, 0xFF}}},
                 -1},
        WaitCase{
            "AckThenError", vwAckCompletion, {{0ms, Join({kAck, {0x90, 0x61, 0x41, 0xFF}})}}, -1},
        WaitCase{"CompletionBlockAccepted", vwCompletion, {{0ms, {0x90, 0x50, 0x01, 0xFF}}}, 0},
        WaitCase{"Completion", vwCompletion, {{0ms, kCompletion}}, 0},
        WaitCase{"CompletionBeforeItsTerminator", vwCompletion, {{0ms, {0x90, 0x52}}}, 0},
        WaitCase{"CompletionSplit", vwCompletion, {{0ms, {0x90}}, {50ms, {0x51, 0xFF}}}, 0},
        WaitCase{"CompletionAfterAckAndNoise",
                 vwCompletion,
                 {{0ms, Join({{0x55}, kAck, kCompletion})}},
                 0},
        WaitCase{"CompletionForeignAddress", vwCompletion, {{0ms, {0xA0, 0x51, 0xFF}}}, -1},
        WaitCase{"AckAlone", vwCompletion, {{0ms, kAck}}, -1},
        WaitCase{"Error", vwCompletion, {{0ms, {0x90, 0x60, 0x02, 0xFF}}}, -1},
        WaitCase{"Noise", vwCompletion, {{0ms, {0x50, 0x90, 0x40, 0x51, 0xFF}}}, -1},
        WaitCase{"AddressSet", vwAddressSet, {{0ms, {0x88, 0x30, 0x02, 0xFF}}}, 0},
        WaitCase{"AddressSetAfterOtherBytes",
                 vwAddressSet,
                 {{0ms, {0x90, 0x51, 0xFF, 0x88, 0x30, 0x02, 0xFF}}},
                 0},
        WaitCase{"AddressSetSplit", vwAddressSet, {{0ms, {0x88, 0x30}}, {10ms, {0x02, 0xFF}}}, 0},
        WaitCase{"AddressSetOtherAddress", vwAddressSet, {{0ms, {0x88, 0x30, 0x03, 0xFF}}}, -1}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

class ViscaChannelTest : public WireFixture {};

// The pause before the clear is the only one: no scan waits.
TEST_F(ViscaChannelTest, NoneReturnsRightAfterAWholeWrite) {
  const tsCmdPacket cmd = MakeViscaCommand(kCameraAddress, kViscaMotorLoaderBody);
  PauseRecorder pauses;
  EXPECT_EQ(SendViscaCommand(run, cmd, vwNone), -1);
  // A vwNone wait records exactly one pause, the one before the clear, and never scans.
  EXPECT_EQ(pauses.Pauses(), PausesOf(1, 2));
  EXPECT_EQ(far->Receive(5, 2s), (Bytes{0x81, 0xAA, 0xBB, 0x00, 0xFF}));
}

TEST_F(ViscaChannelTest, RepliesThatCameBeforeTheCommandDoNotCount) {
  const Bytes stale = Join({kAck, kCompletion});
  // Stale replies are planted in the buffer under RxLock, as the receive side would leave them.
  // Clearing the buffer before the write drops them, so the wait runs all its scans.
  std::copy(stale.begin(), stale.end(), run.RxBuffer);
  {
    std::lock_guard lock(run.RxLock);
    run.RxCount = 6;
    run.RxWritePtr = run.RxBuffer + 6;
  }
  const auto start = Clock::now();
  EXPECT_EQ(SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaStartCommandBody),
                             vwAckCompletion),
            -1);
  // 1000 unanswered scans take at least 2 s, which means every scan pauses for at least 2 ms.
  EXPECT_GE(Clock::now() - start, 2s);
}

TEST_F(ViscaChannelTest, ASilentCameraCostsAThousandScans) {
  const auto start = Clock::now();
  EXPECT_EQ(SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody),
                             vwCompletion),
            -1);
  EXPECT_GE(Clock::now() - start, 2s);
}

TEST_F(ViscaChannelTest, AddressSetTriesSixTimesOnASilentLine) {
  const auto start = Clock::now();
  EXPECT_EQ(ViscaAddressSet(run), -1);
  // Each silent try costs 1 + 30 pauses of 2 ms, or 62 ms, so six tries take at least 372 ms.
  EXPECT_GE(Clock::now() - start, 6 * 62ms);
  const Bytes frame = {0x88, 0x30, 0x01, 0xFF};
  Bytes sixFrames;
  for (int i = 0; i < 6; ++i) sixFrames.insert(sixFrames.end(), frame.begin(), frame.end());
  EXPECT_EQ(far->Receive(24, 2s), sixFrames);
  // After the sixth broadcast nothing more is written.
  EXPECT_TRUE(far->Receive(1, 50ms).empty());
}

TEST_F(ViscaChannelTest, AddressSetStopsAtTheFirstAnsweredTry) {
  // The far end answers only after hearing 8 bytes, so the second broadcast is the first one
  // answered.
  ScriptedFarEnd camera(ScriptLine(), 8, {{0ms, {0x88, 0x30, 0x02, 0xFF}}});
  EXPECT_EQ(ViscaAddressSet(run), 0);
  EXPECT_EQ(camera.Heard().size(), 8u);
  // The answer ends the retries, so no third broadcast follows.
  EXPECT_TRUE(far->Receive(1, 100ms).empty());
}

TEST_F(ViscaChannelTest, AnExchangeOnAnotherThreadWaitsForTheOneUnderWay) {
  std::thread worker([&] {
    SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody), vwCompletion);
  });
  // Once the announce has been heard, the worker is inside its silent 1000-scan wait.
  EXPECT_EQ(far->Receive(6, 2s), kAnnounceFrame);
  const auto start = Clock::now();
  EXPECT_EQ(ViscaAddressSet(run), -1);
  worker.join();
  // The broadcast went out only once the worker's wait had run out.
  EXPECT_GE(Clock::now() - start, 1900ms);
  EXPECT_EQ(far->Receive(4, 2s), (Bytes{0x88, 0x30, 0x01, 0xFF}));
}

TEST_F(ViscaChannelTest, AShortWriteFailsAtOnceAndIsReported) {
  // Closing the far side makes the write come up short.
  far->CloseMaster();
  PauseRecorder pauses;
  EXPECT_EQ(SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody),
                             vwCompletion),
            -1);
  // A short write returns before any scan.
  EXPECT_EQ(pauses.Pauses(), PausesOf(1, 2)) << "only the pause before the clear";
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Not Write Correctly !!"});
}

}  // namespace
}  // namespace download_test
