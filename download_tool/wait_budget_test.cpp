// The run's exchanges on a line that answers at once, with pauses that take no time: their fixed
// budgets (tries counted on the wire, scans and polls counted as the pauses of the waiting thread)
// and the percentage each step hands to the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "camera_link/dsp_image.h"
#include "download_tool/dsp_download.h"
#include "download_tool/loader_download.h"
#include "download_tool/loader_entry.h"
#include "download_tool/loader_waits.h"
#include "download_tool/rx_buffer.h"
#include "download_tool/test_support/image_files.h"
#include "download_tool/test_support/instant_line.h"
#include "download_tool/test_support/loader_wire.h"
#include "download_tool/test_support/pause_recorder.h"
#include "download_tool/test_support/run_fixture.h"
#include "download_tool/visca_channel.h"

namespace download_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pauses = std::vector<win32::DWORD>;

constexpr int kInstantPort = 20;

class WaitBudgetTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    line.emplace(run, kInstantPort);
    ASSERT_TRUE(OpenPort(kInstantPort, 115200));
  }
  void TearDown() override {
    RunFixture::TearDown();
    line.reset();
  }

  std::optional<InstantLine> line;
  PauseRecorder pauses;
};

const Bytes kAnnounce = {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF};
const Bytes kCompletion = {0x90, 0x51, 0xFF};

struct ViscaBudgetCase {
  const char* name;
  TViscaWait wait;
  std::size_t scans;
  friend void PrintTo(const ViscaBudgetCase& c, std::ostream* os) { *os << c.name; }
};

class ViscaBudgetTest : public WaitBudgetTest,
                        public ::testing::WithParamInterface<ViscaBudgetCase> {};

// One pause before the buffer is cleared, then one after each scan that found nothing.
TEST_P(ViscaBudgetTest, ASilentCameraCostsTheWaitsScans) {
  const ViscaBudgetCase& c = GetParam();
  const bool broadcast = c.wait == vwAddressSet;
  const tsCmdPacket cmd = broadcast ? MakeViscaCommand(kViscaBroadcastAddress, kViscaAddressSetBody)
                                    : MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody);
  EXPECT_EQ(SendViscaCommand(run, cmd, c.wait), -1);
  EXPECT_THAT(line->Writes(), ElementsAre(broadcast ? Bytes{0x88, 0x30, 0x01, 0xFF} : kAnnounce));
  EXPECT_EQ(pauses.Pauses(), PausesOf(1 + c.scans, 2));
}

INSTANTIATE_TEST_SUITE_P(Waits, ViscaBudgetTest,
                         ::testing::Values(ViscaBudgetCase{"AckCompletion", vwAckCompletion, 1000},
                                           ViscaBudgetCase{"Completion", vwCompletion, 1000},
                                           ViscaBudgetCase{"AddressSet", vwAddressSet, 30},
                                           ViscaBudgetCase{"None", vwNone, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaitBudgetTest, TheAddressSetTriesSixTimes) {
  EXPECT_EQ(ViscaAddressSet(run), -1);
  EXPECT_EQ(line->Writes(), std::vector<Bytes>(6, Bytes{0x88, 0x30, 0x01, 0xFF}));
  EXPECT_EQ(pauses.Pauses(), PausesOf(6 * 31, 2));
}

struct BlockReplyCase {
  const char* name;
  Bytes reply;
  int result;
  bool decided;  // the reply ends the wait; otherwise it runs its scans out
  friend void PrintTo(const BlockReplyCase& c, std::ostream* os) { *os << c.name; }
};

class BlockReplyTest : public WaitBudgetTest,
                       public ::testing::WithParamInterface<BlockReplyCase> {};

TEST_P(BlockReplyTest, DecidesTheBlock) {
  const BlockReplyCase& c = GetParam();
  line->SetAnswer(
      [&](const Bytes& written) { return written == kAnnounce ? kCompletion : c.reply; });
  const Bytes data = Pattern(kDspBlockSize, 3);
  EXPECT_EQ(VSK3_FW_Update_Func_Ver3(run, 0x0080, data.data(), kDspBlockSize), c.result);

  DspPacketBuffer packet{};
  const int length = BuildDspBlockPacket(0x0080, data.data(), kDspBlockSize, packet);
  EXPECT_THAT(line->Writes(),
              ElementsAre(kAnnounce, Bytes(packet.begin(), packet.begin() + length)));
  // The announce's completion is there at its first scan.
  Pauses expected = {2};
  if (!c.decided) Append(expected, PausesOf(1000, 2));
  EXPECT_EQ(pauses.Pauses(), expected);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BlockReplyTest,
    ::testing::Values(
        BlockReplyCase{"Accepted", {0x90, 0x50, 0x01, 0xFF}, 0, true},
        BlockReplyCase{"AcceptedOnAnotherSocket", {0x90, 0x5F, 0x01, 0xFF}, 0, true},
        BlockReplyCase{"AcceptedAfterNoise", {0x12, 0x90, 0x90, 0x51, 0x01, 0xFF}, 0, true},
        BlockReplyCase{"Refused", {0x90, 0x50, 0x00, 0xFF}, -1, true},
        BlockReplyCase{"RefusedOnAnotherSocket", {0x90, 0x53, 0x00, 0xFF}, -1, true},
        BlockReplyCase{
            "RefusedBeforeAccepted", {0x90, 0x50, 0x00, 0xFF, 0x90, 0x50, 0x01, 0xFF}, -1, true},
        BlockReplyCase{
            "AcceptedBeforeRefused", {0x90, 0x50, 0x01, 0xFF, 0x90, 0x50, 0x00, 0xFF}, 0, true},
        BlockReplyCase{"AcceptedByAnotherAddress", {0xA0, 0x50, 0x01, 0xFF}, -1, false},
        BlockReplyCase{"AnAcknowledge", {0x90, 0x40, 0x01, 0xFF}, -1, false},
        BlockReplyCase{"NeitherAcceptedNorRefused", {0x90, 0x50, 0x02, 0xFF}, -1, false},
        BlockReplyCase{"WithoutItsTerminator", {0x90, 0x50, 0x01, 0xFE}, -1, false},
        BlockReplyCase{"Silence", {}, -1, false}),
    [](const ::testing::TestParamInfo<BlockReplyCase>& info) { return info.param.name; });

// A camera that takes everything.
Bytes DspCamera(const Bytes& written) {
  if (written == kAnnounce) return kCompletion;
  if (written.size() == 2 * kDspBlockSize + 9) return {0x90, 0x51, 0x01, 0xFF};
  return {0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF};
}

// After block k (from 0) the window is handed k x 100 / 382, before the next block goes out; the
// probe hands nothing over.
TEST_F(WaitBudgetTest, TheDspPhaseHandsOverThePercentageOfEachBlock) {
  run.TotalBytes = static_cast<int>(kDspPayloadSize);
  line->SetAnswer(DspCamera);
  const Bytes image = DspImage();
  EXPECT_EQ(DSP_FW_Update(run, image.data(), static_cast<int>(image.size())), 0);
  std::vector<int> expected;
  for (int k = 0; k < 382; ++k) expected.push_back(k * 100 / 382);
  EXPECT_EQ(line->Percentages(), expected);
  const std::vector<Bytes> writes = line->Writes();
  EXPECT_EQ(std::count(writes.begin(), writes.end(), kAnnounce), 383);
}

struct VersionCase {
  const char* name;
  int answeredWords;  // version words answered before the camera falls silent
  std::size_t word0Frames, word1Frames;
  const char* message;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionAttemptsTest : public WaitBudgetTest,
                            public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionAttemptsTest, AWordTriesFourTimes) {
  const VersionCase& c = GetParam();
  run.TotalBytes = static_cast<int>(kDspPayloadSize);
  int versionFrames = 0;
  line->SetAnswer([&](const Bytes& written) -> Bytes {
    const bool version = written.size() == 11;
    if (version && versionFrames++ >= c.answeredWords) return {};
    return DspCamera(written);
  });
  const Bytes image = DspImage();
  EXPECT_EQ(DSP_FW_Update(run, image.data(), static_cast<int>(image.size())), -1);
  EXPECT_THAT(boxes.Texts(), ElementsAre(c.message));

  std::size_t word0 = 0, word1 = 0;
  for (const Bytes& write : line->Writes()) {
    const Bytes head = {0x81, 0x01, 0x04, 0xAA, 0xEE};
    if (write.size() != 11 || !std::equal(head.begin(), head.end(), write.begin())) continue;
    (write[5] == 0 ? word0 : word1) += 1;
  }
  EXPECT_EQ(word0, c.word0Frames);
  EXPECT_EQ(word1, c.word1Frames);
  // The probe and each block: a pause before the announce; each block also one after it. Each
  // version attempt: a pause before it, then its 1000 scans; an answered word none.
  Pauses expected = PausesOf(1 + 2 * kDspBlockCount + c.answeredWords, 2);
  Append(expected, PausesOf(4 * 1001, 2));
  EXPECT_EQ(pauses.Pauses(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, VersionAttemptsTest,
    ::testing::Values(VersionCase{"Word0", 0, 4, 0, "Write Version is not correct!!"},
                      VersionCase{"Word1", 1, 1, 4, "Write Version is not correct !!"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

// The boot loader's exchanges. A wait that runs out is followed by a resynchronisation when
// another try follows; on a silent line that is 255 single bytes, each with a 4-poll wait.
class LoaderBudgetTest : public WaitBudgetTest {
 protected:
  int Load(const Bytes& image) {
    run.TotalBytes = static_cast<int>(image.size());
    return LoaderDownload(run, 1, image.data(), static_cast<int>(image.size()));
  }
  // `tries` writes of `packet`, each followed by `pauseMs` (when above 0) and a wait of `polls`
  // that runs out, and all but the last by a resynchronisation.
  void SilentTries(int tries, const Bytes& packet, std::size_t polls, win32::DWORD pauseMs = 0) {
    for (int i = 0; i < tries; ++i) {
      Append(wire, packet);
      if (pauseMs > 0) expected.push_back(pauseMs);
      Append(expected, PausesOf(polls, 2));
      if (i + 1 == tries) break;
      Append(wire, Bytes(255, 0x03));
      Append(expected, PausesOf(255 * 4, 2));
    }
  }
  // What goes before the step under test, answered at once: the connect step's PING, then the
  // erase's DOWNLOAD with its pause, then the erase status.
  void Connected() { wire = kPing; }
  void Erased(uint32_t size) {
    Connected();
    Append(wire, Download(size));
    expected.push_back(2000);
  }
  void EraseChecked(uint32_t size) {
    Erased(size);
    Append(wire, kGetStatus);
  }
  // The load went on the wire and paused as expected, and ended with `message`.
  void ExpectAsBuilt(const char* message) {
    EXPECT_EQ(line->Wire(), wire);
    EXPECT_EQ(pauses.Pauses(), expected);
    EXPECT_THAT(boxes.Texts(), ElementsAre(message));
  }
  // A loader that takes every packet but those of `silent` from the `from`-th on.
  void SilentFrom(LoaderPacket silent, int from) {
    line->SetAnswer(LoaderAnswers([silent, from](LoaderPacket packet, int nth) {
      return packet == silent && nth >= from ? Bytes{} : LoaderAnswer(packet);
    }));
  }

  Bytes wire;
  Pauses expected = {2000};  // every load begins with its settle pause
};

TEST_F(LoaderBudgetTest, APingTriesTwiceWithThreeHundredPollsAndNoResynchronisation) {
  EXPECT_EQ(LoaderPing(run), -1);
  EXPECT_EQ(line->Wire(), Bytes({0x03, 0x20, 0x20, 0x03, 0x20, 0x20}));
  EXPECT_EQ(pauses.Pauses(), PausesOf(2 * 300, 2));
}

TEST_F(LoaderBudgetTest, TheConnectStepTriesSixPingsWithSixHundredPollsEach) {
  EXPECT_EQ(Load(Image(10)), -3);
  SilentTries(6, kPing, 600);
  ExpectAsBuilt("Stellaries Connection Error !!");
}

TEST_F(LoaderBudgetTest, TheEraseTriesFifteenDownloadsEachAfterItsPause) {
  SilentFrom(LoaderPacket::kDownload, 1);
  EXPECT_EQ(Load(Image(10)), -3);
  Connected();
  SilentTries(15, Download(10), 1200, 2000);
  ExpectAsBuilt("Erase Flash Error !!");
}

TEST_F(LoaderBudgetTest, TheEraseStatusQueriesFifteenTimes) {
  SilentFrom(LoaderPacket::kGetStatus, 1);
  EXPECT_EQ(Load(Image(10)), -3);
  Erased(10);
  SilentTries(15, kGetStatus, 1200);
  ExpectAsBuilt("Erase Flash Error !!");
}

TEST_F(LoaderBudgetTest, ADataPacketTriesFifteenTimes) {
  SilentFrom(LoaderPacket::kSendData, 1);
  const Bytes image = Image(10);
  EXPECT_EQ(Load(image), -1);
  EraseChecked(10);
  SilentTries(15, SendData(image, 0, 10), 1200);
  ExpectAsBuilt("Write Data Error !!");
}

TEST_F(LoaderBudgetTest, TheStatusOfADataPacketIsQueriedFifteenTimes) {
  SilentFrom(LoaderPacket::kGetStatus, 2);
  const Bytes image = Image(10);
  EXPECT_EQ(Load(image), -1);
  EraseChecked(10);
  Append(wire, SendData(image, 0, 10));
  SilentTries(15, kGetStatus, 1200);
  ExpectAsBuilt("Write Data Error !!");
}

TEST_F(LoaderBudgetTest, AnUnansweredResetWaitsSixThousandPolls) {
  SilentFrom(LoaderPacket::kReset, 1);
  const Bytes image = Image(100);
  EXPECT_EQ(Load(image), 0);
  EXPECT_EQ(line->Wire(), CleanDownload(image));
  expected.push_back(2000);
  Append(expected, PausesOf(6000, 2));
  EXPECT_EQ(pauses.Pauses(), expected);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

// A loader that has lost the packet boundary answers once three 0x03 bytes have made a packet.
TEST_F(LoaderBudgetTest, TheResynchronisationStopsAtTheFirstAckOrNak) {
  for (const uint8_t reply : {0xCC, 0x33}) {
    int bytes = 0;
    line->SetAnswer([&bytes, reply](const Bytes& written) -> Bytes {
      return written == Bytes{0x03} && ++bytes == 3 ? Bytes{0x00, reply} : Bytes{};
    });
    ClearRxBuffer(run);
    LoaderResync(run);
    EXPECT_EQ(bytes, 3) << "reply " << int{reply};
  }
  EXPECT_EQ(line->Wire(), Bytes(6, 0x03));
  // Each time: two waits of four polls that run out, then one that finds the answer at once.
  EXPECT_EQ(pauses.Pauses(), PausesOf(2 * 2 * 4, 2));
}

struct DataStatusCase {
  const char* name;
  // The status answers to the fifteen queries after the data packet: a status byte, or none.
  std::optional<uint8_t> first14, last;
  int result;
  std::vector<std::string> boxes;
  friend void PrintTo(const DataStatusCase& c, std::ostream* os) { *os << c.name; }
};

class DataStatusOutcomeTest : public LoaderBudgetTest,
                              public ::testing::WithParamInterface<DataStatusCase> {};

// Only the last query decides what fifteen queries without success lead to.
TEST_P(DataStatusOutcomeTest, TheLastQueryDecides) {
  const DataStatusCase& c = GetParam();
  line->SetAnswer(LoaderAnswers([&c](LoaderPacket packet, int nth) {
    if (packet != LoaderPacket::kGetStatus || nth == 1) return LoaderAnswer(packet);
    const std::optional<uint8_t> status = nth == 16 ? c.last : c.first14;
    return status ? LoaderStatus(*status) : Bytes{};
  }));
  EXPECT_EQ(Load(Image(10)), c.result);
  EXPECT_EQ(boxes.Texts(), c.boxes);
  int queries = 0;
  for (const Bytes& write : line->Writes()) queries += write == kGetStatus;
  EXPECT_EQ(queries, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, DataStatusOutcomeTest,
    ::testing::Values(
        DataStatusCase{
            "InvalidAddressesThenATimeOut", 0x43, std::nullopt, -1, {"Write Data Error !!"}},
        DataStatusCase{"TimeOutsThenAnInvalidAddress", std::nullopt, 0x43, -2, {}},
        DataStatusCase{
            "InvalidAddressesThenAnotherFailure", 0x43, 0x44, -1, {"Write Data Error !!"}},
        DataStatusCase{"OtherFailuresThenAnInvalidAddress", 0x44, 0x43, -2, {}}),
    [](const ::testing::TestParamInfo<DataStatusCase>& info) { return info.param.name; });

struct PacketCountCase {
  std::size_t size;
  std::vector<int> percentages;  // handed to the window after each packet
  friend void PrintTo(const PacketCountCase& c, std::ostream* os) { *os << c.size << " bytes"; }
};

class DataPacketCountTest : public LoaderBudgetTest,
                            public ::testing::WithParamInterface<PacketCountCase> {};

TEST_P(DataPacketCountTest, AnImageGoesInPacketsOfSeventySixBytes) {
  line->SetAnswer(LoaderAnswers([](LoaderPacket packet, int) { return LoaderAnswer(packet); }));
  const Bytes image = Image(GetParam().size);
  EXPECT_EQ(Load(image), 0);
  EXPECT_EQ(line->Wire(), CleanDownload(image));
  EXPECT_EQ(line->Percentages(), GetParam().percentages);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DataPacketCountTest,
    ::testing::Values(PacketCountCase{76, {0}}, PacketCountCase{77, {0, 50}},
                      PacketCountCase{760, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
                      PacketCountCase{1000,
                                      {0, 7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92}}),
    [](const ::testing::TestParamInfo<PacketCountCase>& info) {
      return std::to_string(info.param.size) + "Bytes";
    });

}  // namespace
}  // namespace download_test
