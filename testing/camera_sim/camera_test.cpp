/*
 * Tests the simulated camera end to end through a TestHost that sends bytes at a rate and collects
 * the answer's bytes, rates and chunks. Tables cover the VISCA side's rates and addressing, the
 * DSP block loader's packet checks and the board boot loaders' packet protocol. Further sections
 * cover the pan/tilt controller's text-prompt loader, the fault set and the line itself: garbling,
 * pacing and counts. Builders at the top produce each protocol's encoding, so each case states
 * only what it sends and what it expects.
 */
#include "testing/camera_sim/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <numeric>

#include "testing/camera_sim/camera_test_host.h"
#include "testing/camera_sim/test_commands.h"

namespace camera_sim {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

constexpr int kFast = 115200;
constexpr int kMotorRate = 19200;

const Bytes kAddressSet = {0x88, 0x30, 0x01, 0xFF};
const Bytes kAnnounce2 = {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF};
const Bytes kAccepted = {0x90, 0x50, 0x01, 0xFF};
const Bytes kRefused = {0x90, 0x50, 0x00, 0xFF};
const Bytes kPing = {0x03, 0x20, 0x20};
const Bytes kGetStatus = {0x03, 0x23, 0x23, 0xCC};
const Bytes kReset = {0x03, 0x25, 0x25};
const Bytes kAck = {0x00, 0xCC};
const Bytes kNak = {0x00, 0x33};

Bytes Status(uint8_t s) {
  // An ACK and then a 3-byte packet. The checksum and data are both s, because the sum of one byte
  // is itself.
  return {0x00, 0xCC, 0x03, s, s};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Block packet: address nibbles, data nibbles, sum nibbles, FF.
Bytes BlockPacket(uint16_t address, const Bytes& data) {
  Bytes packet;
  auto nibbles16 = [&](uint16_t v) {
    // Four nibbles, high first: 0x0080 gives 0 0 8 0.
    for (int shift : {12, 8, 4, 0}) packet.push_back((v >> shift) & 0x0F);
  };
  nibbles16(address);
  // The sum adds both address bytes, then each data byte, and wraps at 16 bits. For 0x5FC0 with 12
  // 34 AB: 0xC0 + 0x5F + 0x12 + 0x34 + 0xAB = 0x210, giving nibbles 0 2 1 0.
  uint16_t sum = (address & 0xFF) + (address >> 8);
  for (uint8_t d : data) {
    packet.push_back(d >> 4);
    packet.push_back(d & 0x0F);
    sum += d;
  }
  nibbles16(sum);
  packet.push_back(0xFF);
  return packet;
}

Bytes LoaderPacket(const Bytes& data) {
  // The size counts the data plus the size and checksum bytes, and the checksum is the low byte of
  // the data's sum. For example, {0x20} gives 03 20 20, the same as kPing.
  Bytes packet = {static_cast<uint8_t>(data.size() + 2),
                  static_cast<uint8_t>(std::accumulate(data.begin(), data.end(), 0u))};
  packet.insert(packet.end(), data.begin(), data.end());
  return packet;
}

Bytes Download(uint32_t address, uint32_t size) {
  // Nine data bytes, the DOWNLOAD command and then address and size most significant first, so the
  // size byte is 0x0B.
  return LoaderPacket({0x21, uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                       uint8_t(address), uint8_t(size >> 24), uint8_t(size >> 16),
                       uint8_t(size >> 8), uint8_t(size)});
}

Bytes SendData(const Bytes& data) {
  // SEND_DATA is the command byte followed by the data; 76 data bytes make the largest packet the
  // loader takes.
  Bytes command = {0x24};
  command.insert(command.end(), data.begin(), data.end());
  return LoaderPacket(command);
}

Bytes Text(const std::string& text) {
  return {text.begin(), text.end()};
}

// ---- VISCA side ------------------------------------------------------------------------------

struct ViscaCase {
  friend void PrintTo(const ViscaCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  CameraConfig config;
  std::vector<std::pair<Bytes, int>> before;  // exchanges whose answers are not looked at
  Bytes in;
  int rate;
  Bytes out;
};

class ViscaExchange : public ::testing::TestWithParam<ViscaCase> {};

// Answers to the `before` exchanges are ignored. Every chunk of the answer under test must come at
// the case's own rate.
TEST_P(ViscaExchange, AnswersAsTheCameraDoes) {
  const ViscaCase& c = GetParam();
  TestHost host(c.config);
  for (const auto& [bytes, rate] : c.before) host.Exchange(bytes, rate);
  const auto answer = host.Exchange(c.in, c.rate);
  EXPECT_THAT(answer.bytes, ElementsAreArray(c.out));
  for (int rate : answer.rates) EXPECT_EQ(rate, c.rate);
}

CameraConfig WithAddress(int address) {
  CameraConfig config;
  config.address = address;
  return config;
}

CameraConfig WithGeneration(int generation) {
  CameraConfig config;
  config.generation = generation;
  return config;
}

// The address-set answer carries one more than the configured address: 1 answers 02 and 8 answers
// 09, while 0 answers 01. The header byte is 0x80 plus 16 times the address, so address 2 answers
// with A0. Cases at the wrong rate or with one wrong byte expect silence.
INSTANTIATE_TEST_SUITE_P(
    Table, ViscaExchange,
    ::testing::Values(
        ViscaCase{"StartAtCameraRate", {}, {}, kStart, 9600, kAckCompletion},
        ViscaCase{"StartAtWrongRate", {}, {}, kStart, kFast, {}},
        ViscaCase{
            "AfterStartListensAtFastRate", {}, {{kStart, 9600}}, kAnnounce2, kFast, kAccepted},
        ViscaCase{"AfterStartDeafAtCameraRate", {}, {{kStart, 9600}}, kAnnounce2, 9600, {}},
        ViscaCase{"AddressSetBringsCameraRateBack",
                  {},
                  {{kStart, 9600}, {kAddressSet, kFast}},
                  kAnnounce2,
                  9600,
                  kAccepted},
        ViscaCase{"AddressSetAtFastRate",
                  {},
                  {{kStart, 9600}},
                  kAddressSet,
                  kFast,
                  {0x88, 0x30, 0x02, 0xFF}},
        ViscaCase{"AddressSet", {}, {}, kAddressSet, 9600, {0x88, 0x30, 0x02, 0xFF}},
        ViscaCase{
            "AddressSetAddress2", WithAddress(2), {}, kAddressSet, 9600, {0x88, 0x30, 0x03, 0xFF}},
        ViscaCase{
            "AddressSetAddress8", WithAddress(8), {}, kAddressSet, 9600, {0x88, 0x30, 0x09, 0xFF}},
        ViscaCase{
            "AddressSetAddress0", WithAddress(0), {}, kAddressSet, 9600, {0x88, 0x30, 0x01, 0xFF}},
        ViscaCase{"Address2RepliesWithHeaderA0",
                  WithAddress(2),
                  {},
                  {0x82, 0x01, 0x06, 0x08, 0x03, 0xFF},
                  9600,
                  {0xA0, 0x41, 0xFF, 0xA0, 0x51, 0xFF}},
        ViscaCase{"FrameForAnotherAddressIgnored",
                  {},
                  {},
                  {0x82, 0x01, 0x06, 0x08, 0x03, 0xFF},
                  9600,
                  {}},
        ViscaCase{"BroadcastAnswered",
                  {},
                  {},
                  {0x88, 0x01, 0x06, 0x08, 0x03, 0xFF},
                  9600,
                  kAckCompletion},
        ViscaCase{
            "IrReceiverOff", {}, {}, {0x81, 0x01, 0x06, 0x08, 0x03, 0xFF}, 9600, kAckCompletion},
        ViscaCase{"VersionWord",
                  {},
                  {},
                  {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0x05, 0x06, 0x07, 0x08, 0xFF},
                  9600,
                  kAckCompletion},
        ViscaCase{"VersionWithAWideNibbleIsUnknown",
                  {},
                  {},
                  {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x10, 0x02, 0x03, 0x04, 0xFF},
                  9600,
                  {}},
        ViscaCase{
            "OneWrongByteIsNotAnswered", {}, {}, {0x81, 0x01, 0x04, 0x99, 0xAC, 0xFF}, 9600, {}},
        ViscaCase{"NoiseBeforeAFrameIsSkipped",
                  {},
                  {},
                  Join({{0x03, 0x20, 0x20}, kStart}),
                  9600,
                  kAckCompletion},
        ViscaCase{"SecondGenerationIgnoresFirstAnnounce",
                  {},
                  {},
                  {0x81, 0x01, 0x04, 0x88, 0xAB, 0xFF},
                  9600,
                  {}},
        ViscaCase{"FirstGenerationAnswersItsAnnounce",
                  WithGeneration(1),
                  {},
                  {0x81, 0x01, 0x04, 0x88, 0xAB, 0xFF},
                  9600,
                  kAccepted},
        ViscaCase{
            "FirstGenerationIgnoresSecondAnnounce", WithGeneration(1), {}, kAnnounce2, 9600, {}},
        ViscaCase{"BlockAfterAnnounce",
                  {},
                  {{kAnnounce2, 9600}},
                  BlockPacket(0x0080, {1, 2, 3}),
                  9600,
                  kAccepted},
        ViscaCase{"BlockWithoutAnnounceIgnored", {}, {}, BlockPacket(0x0080, {1, 2, 3}), 9600, {}},
        ViscaCase{
            "LoaderStartsAreNotAnswered", {}, {}, {0x81, 0x01, 0x04, 0xAA, 0xAA, 0xFF}, 9600, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Visca, KeepsBothVersionWords) {
  TestHost host;
  // The byte after AA EE selects the word, and four one-nibble bytes build it: 01 02 03 04 gives
  // 0x1234.
  host.Exchange({0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF}, 9600);
  host.Exchange({0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0x05, 0x06, 0x07, 0x08, 0xFF}, 9600);
  EXPECT_EQ(host.camera().VersionWord(0), 0x1234);
  EXPECT_EQ(host.camera().VersionWord(1), 0x5678);
  EXPECT_TRUE(host.camera().WaitForEvent("version 1 0x5678", std::chrono::milliseconds(0)));
}

TEST(Visca, UnknownFrameIsRecorded) {
  TestHost host;
  host.Exchange({0x81, 0x01, 0x04, 0x99, 0xAC, 0xFF}, 9600);
  EXPECT_TRUE(
      host.camera().WaitForEvent("unknown frame: 81 01 04 99 AC FF", std::chrono::milliseconds(0)));
}

// ---- DSP block loader -------------------------------------------------------------------------

struct BlockCase {
  friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Bytes packet;
  bool accepted;
};

class BlockPacketCheck : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockPacketCheck, AcceptsOnlyAWellFormedBlock) {
  TestHost host;
  // A block is taken only right after an announce, so each case announces first.
  ASSERT_THAT(host.Exchange(kAnnounce2, 9600).bytes, ElementsAreArray(kAccepted));
  EXPECT_THAT(host.Exchange(GetParam().packet, 9600).bytes,
              ElementsAreArray(GetParam().accepted ? kAccepted : kRefused));
}

// In BlockPacket(0x0080, {1, 2, 3}), index 5 is the first data byte's low nibble and index 13 is
// the sum's last nibble. The sum is 0x86, so 0x07 there makes it wrong.
Bytes Changed(Bytes packet, std::size_t index, uint8_t value) {
  packet[index] = value;
  return packet;
}

Bytes Shortened(Bytes packet) {
  // Drops the sum's last nibble, just before the FF, leaving an odd number of nibbles.
  packet.erase(packet.end() - 2);
  return packet;
}

// 75 data bytes make a 159-byte packet. TooLongWithoutTerminator puts 00 where its final FF was,
// so no terminator comes there.
const Bytes kLongest = BlockPacket(0x0080, Bytes(75, 0x11));

INSTANTIATE_TEST_SUITE_P(
    Table, BlockPacketCheck,
    ::testing::Values(
        BlockCase{"Good", BlockPacket(0x0080, {1, 2, 3}), true},
        BlockCase{"WorkedExample", BlockPacket(0x5FC0, {0x12, 0x34, 0xAB}), true},
        BlockCase{"NoData", BlockPacket(0x0080, {}), true}, BlockCase{"Longest", kLongest, true},
        BlockCase{"TooLongWithoutTerminator",
                  Join({Bytes(kLongest.begin(), kLongest.end() - 1), {0x00, 0xFF}}), false},
        BlockCase{"NotANibble", Changed(BlockPacket(0x0080, {1, 2, 3}), 5, 0x10), false},
        BlockCase{"WrongSum", Changed(BlockPacket(0x0080, {1, 2, 3}), 13, 0x07), false},
        BlockCase{"OddLength", Shortened(BlockPacket(0x0080, {1, 2, 3})), false},
        BlockCase{"AddressOffTheGrid", BlockPacket(0x0081, {1}), false},
        BlockCase{"AddressBelowFirstBlock", BlockPacket(0x0040, {1}), false},
        BlockCase{"AddressAt0x6000", BlockPacket(0x6000, {1}), false},
        BlockCase{"DataPast0x6000", BlockPacket(0x5FC0, Bytes(65, 0x22)), false},
        BlockCase{"OnlyTerminator", {0xFF}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DspLoader, KeepsAcceptedBlocksByAddress) {
  TestHost host;
  host.Exchange(kAnnounce2, 9600);
  // Each block needs its own announce. The refused block changes index 9, a sum nibble of 0x008E,
  // so 0x0080 stays 0xFF.
  host.Exchange(BlockPacket(0x5FC0, {0x12, 0x34, 0xAB}), 9600);
  host.Exchange(kAnnounce2, 9600);
  host.Exchange(Changed(BlockPacket(0x0080, {7, 7}), 9, 0x0F), 9600);  // refused: wrong sum
  const Bytes memory = host.camera().DspMemory();
  ASSERT_EQ(memory.size(), 0x6000u);
  // The block wrote three bytes, so the fourth stays unwritten at 0xFF.
  EXPECT_THAT(Bytes(memory.begin() + 0x5FC0, memory.begin() + 0x5FC4),
              ElementsAre(0x12, 0x34, 0xAB, 0xFF));
  EXPECT_EQ(memory[0x0080], 0xFF);
  EXPECT_TRUE(host.camera().WaitForEvent("block 0x5FC0 accepted", std::chrono::milliseconds(0)));
  EXPECT_TRUE(host.camera().WaitForEvent("refused: wrong sum", std::chrono::milliseconds(0)));
}

TEST(DspLoader, PacketAfterAnnounceAtWrongRateIsNotAnswered) {
  TestHost host;
  host.Exchange(kAnnounce2, 9600);
  // After the announce the block loader listens at the camera rate, so a block sent at 115200 is
  // not answered.
  EXPECT_THAT(host.Exchange(BlockPacket(0x0080, {1, 2, 3}), kFast).bytes, IsEmpty());
}

// ---- Board boot loaders -----------------------------------------------------------------------

CameraConfig CmRunning() {
  CameraConfig config;
  config.cmLoaderRunning = true;
  // A zero erase time makes DOWNLOAD answer at once, so each exchange gets its answer before the
  // next.
  config.eraseTime = std::chrono::milliseconds(0);
  return config;
}

struct LoaderCase {
  friend void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Bytes> before;
  Bytes in;
  Bytes out;
};

class LoaderExchange : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderExchange, FollowsThePacketProtocol) {
  TestHost host(CmRunning());
  for (const Bytes& bytes : GetParam().before) host.Exchange(bytes, kFast);
  EXPECT_THAT(host.Exchange(GetParam().in, kFast).bytes, ElementsAreArray(GetParam().out));
}

// Traced cases: 03 03 03 is size 3, checksum 3 and command 3, whose sum matches, so an unknown
// command is ACKed. Size 0x50 is over 79, so its checksum and 78 more bytes vanish and the next
// ping is answered. A byte other than CC after GET_STATUS is eaten. A 00 before CC is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderExchange,
    ::testing::Values(
        LoaderCase{"Ping", {}, kPing, kAck},
        LoaderCase{"ZerosBeforeSizeSkipped", {}, Join({{0, 0, 0}, kPing}), kAck},
        LoaderCase{"FirstStatusIsZero", {}, kGetStatus, Status(0x00)},
        LoaderCase{"PingSucceeds", {kPing}, kGetStatus, Status(0x40)},
        LoaderCase{"BadChecksumNaks", {}, {0x03, 0x21, 0x20}, kNak},
        LoaderCase{
            "BadChecksumLeavesStatus", {kPing, {0x03, 0x21, 0x20}}, kGetStatus, Status(0x40)},
        LoaderCase{"StatusDoesNotChangeStatus",
                   {{0x03, 0x03, 0x03}, kGetStatus},
                   kGetStatus,
                   Status(0x41)},
        LoaderCase{"ResyncBytesFormUnknownCommand", {}, {0x03, 0x03, 0x03}, kAck},
        LoaderCase{"UnknownCommandStatus", {{0x03, 0x03, 0x03}}, kGetStatus, Status(0x41)},
        LoaderCase{"OversizedPacketDroppedSilently", {}, Join({{0x50, 0x00}, Bytes(78, 0x20)}), {}},
        LoaderCase{
            "OversizedPacketReadWhole", {Join({{0x50, 0x00}, Bytes(78, 0x20)})}, kPing, kAck},
        LoaderCase{"LargestPacketTaken", {}, SendData(Bytes(76, 1)), kAck},
        LoaderCase{"Download", {}, Download(0x1000, 1000), kAck},
        LoaderCase{"DownloadStatus", {Download(0x1000, 1000)}, kGetStatus, Status(0x40)},
        LoaderCase{"DownloadWrongAddress", {Download(0x2000, 1000)}, kGetStatus, Status(0x43)},
        LoaderCase{"DownloadBeyondFlash", {Download(0x1000, 256 * 1024)}, kGetStatus, Status(0x43)},
        LoaderCase{"DownloadFillingFlash",
                   {Download(0x1000, 256 * 1024 - 0x1000)},
                   kGetStatus,
                   Status(0x40)},
        LoaderCase{"DownloadWrongLength",
                   {LoaderPacket({0x21, 0, 0, 0x10, 0, 0, 0, 0})},
                   kGetStatus,
                   Status(0x42)},
        LoaderCase{"SendDataWithoutDownload", {SendData({1, 2})}, kGetStatus, Status(0x43)},
        LoaderCase{"SendDataBeyondSize",
                   {Download(0x1000, 2), SendData({1, 2, 3})},
                   kGetStatus,
                   Status(0x43)},
        LoaderCase{"SendDataWithinSize",
                   {Download(0x1000, 3), SendData({1, 2, 3})},
                   kGetStatus,
                   Status(0x40)},
        LoaderCase{"HostAckOtherThanCcIgnored", {{0x03, 0x23, 0x23, 0x55}}, kPing, kAck},
        LoaderCase{
            "HostAckAwaitedAfterStatus", {{0x03, 0x23, 0x23}}, Join({{0x00, 0xCC}, kPing}), kAck},
        LoaderCase{"Reset", {}, kReset, kAck}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BootLoader, KeepsTheFlashedImageAndLeavesOnReset) {
  TestHost host(CmRunning());
  Bytes image(200);
  std::iota(image.begin(), image.end(), 0);
  host.Exchange(Download(0x1000, 200), kFast);
  // The image goes out in 76-byte packets of 76, 76 and 48 bytes, each ACKed before the next.
  for (std::size_t offset = 0; offset < image.size(); offset += 76) {
    const std::size_t n = std::min<std::size_t>(76, image.size() - offset);
    ASSERT_THAT(
        host.Exchange(SendData(Bytes(image.begin() + offset, image.begin() + offset + n)), kFast)
            .bytes,
        ElementsAreArray(kAck));
  }
  EXPECT_THAT(host.Exchange(kReset, kFast).bytes, ElementsAreArray(kAck));
  EXPECT_EQ(host.camera().CmFlash(), image);
  // Out of the loader, the VISCA side has the line again.
  EXPECT_THAT(host.Exchange(kStart, 9600).bytes, ElementsAreArray(kAckCompletion));
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, IsEmpty());
}

// Bytes one at a time until the loader answers; how many it took.
std::size_t FeedUntilAnswered(TestHost& host, uint8_t byte, Bytes& answer) {
  // Gives up after 255 bytes and returns 0.
  for (std::size_t n = 1; n <= 255; ++n) {
    answer = host.Exchange({byte}, kFast).bytes;
    if (!answer.empty()) return n;
  }
  return 0;
}

TEST(BootLoader, ResynchronisationStreamCompletesAHalfPacketThenFormsItsOwn) {
  TestHost host(CmRunning());
  // Size 0x0B expects 9 data bytes and has 21 00. Seven 03 bytes complete it, but 0x21 + 7 × 3 =
  // 0x36 does not match its checksum, so it is NAKed. Three more bytes then form an
  // unknown-command packet that is ACKed.
  host.Exchange({0x0B, 0x1C, 0x21, 0x00}, kFast);  // a DOWNLOAD cut off after 4 bytes
  Bytes answer;
  EXPECT_EQ(FeedUntilAnswered(host, 0x03, answer), 7u);
  EXPECT_THAT(answer, ElementsAreArray(kNak));
  EXPECT_EQ(FeedUntilAnswered(host, 0x03, answer), 3u);
  EXPECT_THAT(answer, ElementsAreArray(kAck));
  EXPECT_THAT(host.Exchange(kGetStatus, kFast).bytes, ElementsAreArray(Status(0x41)));
}

TEST(BootLoader, RepeatedDataPacketAfterALostAckIsWrittenTwice) {
  TestHost host(CmRunning());
  Faults faults;
  faults.loaderSilentPacket = 2;
  host.camera().SetFaults(faults);
  // DOWNLOAD is packet 1, so the lost answer belongs to the first SEND_DATA, whose bytes are still
  // written.
  host.Exchange(Download(0x1000, 4), kFast);
  EXPECT_THAT(host.Exchange(SendData({1, 2}), kFast).bytes, IsEmpty());
  EXPECT_THAT(host.Exchange(SendData({1, 2}), kFast).bytes, ElementsAreArray(kAck));
  EXPECT_THAT(host.camera().CmFlash(), ElementsAre(1, 2, 1, 2));
}

TEST(BootLoader, CommandsStartEachBoardsLoader) {
  TestHost host;
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, IsEmpty());
  host.Exchange(kStart, 9600);
  // This loader-start command is heard at 115200 because the start command moved the VISCA side to
  // the fast rate.
  host.Exchange({0x81, 0x01, 0x04, 0xAA, 0xAA, 0xFF}, kFast);
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, ElementsAreArray(kAck));
  host.Exchange(kReset, kFast);
  // The address-set broadcast brings the VISCA side back to the camera rate.
  host.Exchange(kAddressSet, kFast);
  // The control-board command counts only when heard at the camera rate.
  host.Exchange({0x81, 0xAA, 0xBB, 0x00, 0xFF}, 9600);
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, ElementsAreArray(kAck));
  EXPECT_TRUE(host.camera().WaitForEvent("control loader PING", std::chrono::milliseconds(0)));
}

TEST(BootLoader, ControlCommandAtFastRateDoesNotStartTheLoader) {
  TestHost host;
  host.Exchange(kStart, 9600);
  host.Exchange({0x81, 0xAA, 0xBB, 0x00, 0xFF}, kFast);
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, IsEmpty());
}

TEST(BootLoader, AnswersDownloadOnlyAfterTheErase) {
  CameraConfig config = CmRunning();
  config.eraseTime = std::chrono::milliseconds(60);
  TestHost host(config);
  const auto start = Clock::now();
  host.Exchange(Download(0x1000, 10), kFast);
  // The last wire byte is the end of the DOWNLOAD's ACK.
  const auto acked = host.camera().Wire().back().time;
  EXPECT_GE(acked - start, std::chrono::milliseconds(60));
}

// ---- Pan/tilt motor controller ----------------------------------------------------------------

CameraConfig MotorLoaderOf(std::size_t bytes) {
  CameraConfig config;
  config.motorLoaderBytes = bytes;
  return config;
}

// Intel HEX records. The data record's checksum is the two's complement of its byte sum: 04 + 01 +
// 02 + 03 + 04 = 0x0E, and 0x100 - 0x0E = 0xF2.
const std::string kGoodImage = ":0400000001020304F2\r\n:00000001FF\r\n";

TEST(Motor, RunsTheTextPromptLoader) {
  TestHost host(MotorLoaderOf(4));
  // The start byte is echoed. The next four bytes complete the second-stage loader, which brings
  // the prompt, and a valid image brings success.
  EXPECT_THAT(host.Exchange(Text("a"), kMotorRate).bytes, ElementsAreArray(Text("a")));
  EXPECT_THAT(host.Exchange({9, 8, 7, 6}, kMotorRate).bytes,
              ElementsAreArray(Text("Please apply API code")));
  EXPECT_THAT(host.Exchange(Text(kGoodImage), kMotorRate).bytes,
              ElementsAreArray(Text("QLD Success")));
  EXPECT_THAT(host.camera().MotorLoaderReceived(), ElementsAre(9, 8, 7, 6));
  EXPECT_EQ(host.camera().MotorImageReceived(), kGoodImage);
}

TEST(Motor, LoaderEndsAfterAQuietGap) {
  CameraConfig config;
  config.motorQuietGap = std::chrono::milliseconds(30);
  TestHost host(config);
  host.Exchange(Text("a"), kMotorRate);
  const auto sent = Clock::now();
  // With no byte count configured, the loader ends only after the quiet gap, so the prompt comes
  // at least 30 ms after the last byte.
  EXPECT_THAT(host.Exchange(Bytes(300, 0x5A), kMotorRate).bytes,
              ElementsAreArray(Text("Please apply API code")));
  EXPECT_GE(host.camera().Wire().back().time - sent, std::chrono::milliseconds(30));
}

struct ImageCase {
  friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string image;
  std::string answer;
};

class MotorImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(MotorImage, ChecksEveryRecord) {
  TestHost host(MotorLoaderOf(1));
  host.Exchange(Text("a"), kMotorRate);
  // With a one-byte loader, this single byte completes it.
  host.Exchange({0}, kMotorRate);
  EXPECT_THAT(host.Exchange(Text(GetParam().image), kMotorRate).bytes,
              ElementsAreArray(Text(GetParam().answer)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MotorImage,
    ::testing::Values(ImageCase{"Good", kGoodImage, "QLD Success"},
                      ImageCase{"LowerCaseAndLfOnly", ":0400000001020304f2\n:00000001ff",
                                "QLD Success"},
                      ImageCase{"BadChecksum", ":0400000001020304F3\r\n:00000001FF\r\n", "Failed"},
                      ImageCase{"NotHex", ":04000000010203G4F2\r\n", "Failed"},
                      ImageCase{"CutShort", ":04000000010203\r\n", "Failed"},
                      ImageCase{"TextOutsideRecord", "x:00000001FF\r\n", "Failed"},
                      ImageCase{"NoEndRecordNoAnswer", ":0400000001020304F2\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Motor, RestOfAFailedImageIsTakenUntilTheLineIsQuiet) {
  CameraConfig config = MotorLoaderOf(1);
  config.motorQuietGap = std::chrono::milliseconds(30);
  TestHost host(config);
  host.Exchange(Text("a"), kMotorRate);
  host.Exchange({0}, kMotorRate);
  // The first record's checksum is off by one, so the answer is Failed. The second record is still
  // taken whole before the quiet gap ends the update, and a new "a" starts another one.
  const std::string image = ":0400000001020304F3\r\n:04000000aaaaaaaa48\r\n";
  EXPECT_THAT(host.Exchange(Text(image), kMotorRate).bytes, ElementsAreArray(Text("Failed")));
  EXPECT_EQ(host.camera().MotorImageReceived(), image);
  EXPECT_THAT(host.Exchange(Text("a"), kMotorRate).bytes, ElementsAreArray(Text("a")));
}

TEST(Motor, StartByteAtAnotherRateIsNotEchoed) {
  TestHost host;
  // The controller listens only at 19200.
  EXPECT_THAT(host.Exchange(Text("a"), 9600).bytes, IsEmpty());
  EXPECT_THAT(host.Exchange(Text("a"), kMotorRate).bytes, ElementsAreArray(Text("a")));
}

// ---- Faults -----------------------------------------------------------------------------------

TEST(Faults, SilentPartTakesButDoesNotAnswer) {
  TestHost host;
  Faults faults;
  faults.silentParts = {Part::kVisca};
  host.camera().SetFaults(faults);
  EXPECT_THAT(host.Exchange(kStart, 9600).bytes, IsEmpty());
  // The silenced VISCA side gave no answer but still moved to the fast rate.
  EXPECT_THAT(host.Exchange(kAnnounce2, kFast).bytes, ElementsAreArray(kAccepted));
}

TEST(Faults, NoStartAnswerStillMovesToFastRate) {
  TestHost host;
  Faults faults;
  faults.noStartAnswer = true;
  host.camera().SetFaults(faults);
  EXPECT_THAT(host.Exchange(kStart, 9600).bytes, IsEmpty());
  EXPECT_THAT(host.Exchange(kAnnounce2, kFast).bytes, ElementsAreArray(kAccepted));
}

TEST(Faults, LoaderPacketFaults) {
  TestHost host(CmRunning());
  Faults faults;
  faults.loaderNakPacket = 1;
  faults.loaderSilentPacket = 2;
  faults.loaderBadChecksumEvery = 4;
  faults.statusOverride = StatusOverride{.packet = 3, .status = 0x44};
  host.camera().SetFaults(faults);
  // Packet 1 is NAKed and packet 2 silenced. Packet 3's override replaces PING's status. Packet 4
  // reports it with a data byte one too high, and packet 5 reports it cleanly.
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, ElementsAreArray(kNak));  // 1
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, IsEmpty());               // 2
  EXPECT_THAT(host.Exchange(kPing, kFast).bytes, ElementsAreArray(kAck));  // 3
  EXPECT_THAT(host.Exchange(kGetStatus, kFast).bytes,                      // 4
              ElementsAre(0x00, 0xCC, 0x03, 0x44, 0x45));
  EXPECT_THAT(host.Exchange(kGetStatus, kFast).bytes, ElementsAreArray(Status(0x44)));  // 5
}

TEST(Faults, ErrorReplyInPlaceOfAnAnswer) {
  TestHost host;
  Faults faults;
  faults.errorReplyInstead = ErrorReplyFault{ErrorReply::kNotExecutable, Exchange::kVersion, 1};
  host.camera().SetFaults(faults);
  const Bytes version = {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF};
  EXPECT_THAT(host.Exchange(kAnnounce2, 9600).bytes, ElementsAreArray(kAccepted));
  // Only the first version exchange gets the error reply; the second is answered normally.
  EXPECT_THAT(host.Exchange(version, 9600).bytes, ElementsAre(0x90, 0x61, 0x41, 0xFF));
  EXPECT_THAT(host.Exchange(version, 9600).bytes, ElementsAreArray(kAckCompletion));
}

TEST(Faults, AnswerFromAnotherAddress) {
  TestHost host;
  Faults faults;
  faults.answerFromAddress = 2;
  host.camera().SetFaults(faults);
  // The header for address 2 is 0xA0.
  EXPECT_THAT(host.Exchange(kAnnounce2, 9600).bytes, ElementsAre(0xA0, 0x50, 0x01, 0xFF));
}

TEST(Faults, RefuseBlockOnceOrAlways) {
  for (bool always : {false, true}) {
    TestHost host;
    Faults faults;
    faults.refuseBlock = RefuseBlock{.index = 1, .always = always};
    host.camera().SetFaults(faults);
    auto answer = [&](uint16_t address) {
      host.Exchange(kAnnounce2, 9600);
      return host.Exchange(BlockPacket(address, {5}), 9600).bytes;
    };
    // The block at 0x0080 is always taken. The one at 0x00C0 is refused once, or on every try when
    // `always` is set.
    EXPECT_THAT(answer(0x0080), ElementsAreArray(kAccepted));
    EXPECT_THAT(answer(0x00C0), ElementsAreArray(kRefused));
    EXPECT_THAT(answer(0x00C0), ElementsAreArray(always ? kRefused : kAccepted));
  }
}

// The taken block is answered with the fault's bytes and still written; the announce and a refused
// block are answered as ever.
TEST(Faults, BlockAcceptedWithAnotherAnswer) {
  TestHost host;
  Faults faults;
  faults.blockAcceptedAs = Bytes{0x90, 0x51, 0x01, 0xFF};
  faults.refuseBlock = RefuseBlock{.index = 1};
  host.camera().SetFaults(faults);
  EXPECT_THAT(host.Exchange(kAnnounce2, 9600).bytes, ElementsAreArray(kAccepted));
  EXPECT_THAT(host.Exchange(BlockPacket(0x0080, {5}), 9600).bytes,
              ElementsAre(0x90, 0x51, 0x01, 0xFF));
  // The block is still written at its address even though its answer was replaced.
  EXPECT_EQ(host.camera().DspMemory()[0x0080], 5);
  host.Exchange(kAnnounce2, 9600);
  EXPECT_THAT(host.Exchange(BlockPacket(0x00C0, {6}), 9600).bytes, ElementsAreArray(kRefused));
}

// Blocks 1 and 2 each refused twice, then taken; block 3 as usual.
TEST(Faults, RefuseBlocksSeveralTimes) {
  TestHost host;
  Faults faults;
  faults.refuseBlock = RefuseBlock{.index = 1, .times = 2, .blocks = 2};
  host.camera().SetFaults(faults);
  auto answer = [&](uint16_t address) {
    host.Exchange(kAnnounce2, 9600);
    return host.Exchange(BlockPacket(address, {5}), 9600).bytes;
  };
  for (uint16_t address : {0x00C0, 0x0100}) {
    EXPECT_THAT(answer(address), ElementsAreArray(kRefused));
    EXPECT_THAT(answer(address), ElementsAreArray(kRefused));
    // Each block is taken on its third try.
    EXPECT_THAT(answer(address), ElementsAreArray(kAccepted));
  }
  EXPECT_THAT(answer(0x0140), ElementsAreArray(kAccepted));
}

TEST(Faults, SplitRepliesWithDelaysAndNoise) {
  TestHost host;
  Faults faults;
  faults.splitReplies = SplitReplies{.pieces = 3, .delay = std::chrono::milliseconds(20)};
  faults.noiseBeforeReply = {0x00, 0x13};
  host.camera().SetFaults(faults);
  const auto answer = host.Exchange(kStart, 9600);
  EXPECT_THAT(answer.bytes, ElementsAre(0x00, 0x13, 0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF));
  // One chunk of noise and three pieces of the 6-byte answer make 4 chunks. The last 6 wire bytes
  // are the answer, so two 20 ms gaps lie between its first and last byte.
  ASSERT_EQ(answer.chunks, 4u);
  const auto wire = host.camera().Wire();
  EXPECT_GE(wire.back().time - wire[wire.size() - 6].time, std::chrono::milliseconds(40));
}

TEST(Faults, MotorFailedAtEachStage) {
  for (MotorStage stage : {MotorStage::kEcho, MotorStage::kPrompt, MotorStage::kImage}) {
    TestHost host(MotorLoaderOf(1));
    Faults faults;
    faults.motorFailedAt = stage;
    host.camera().SetFaults(faults);
    Bytes answers;
    for (const Bytes& in : {Text("a"), Bytes{0}, Text(kGoodImage)}) {
      const Bytes out = host.Exchange(in, kMotorRate).bytes;
      answers.insert(answers.end(), out.begin(), out.end());
    }
    const std::string text(answers.begin(), answers.end());
    // Whichever stage fails, Failed ends the text and no success follows.
    EXPECT_EQ(text.substr(text.size() - 6), "Failed");
    EXPECT_EQ(text.find("QLD Success"), std::string::npos);
  }
}

// The three texts of one update, each exchange's answer as text.
std::vector<std::string> MotorAnswers(TestHost& host, const std::string& image = kGoodImage) {
  std::vector<std::string> answers;
  for (const Bytes& in : {Text("a"), Bytes{0}, Text(image)}) {
    const Bytes out = host.Exchange(in, kMotorRate).bytes;
    answers.emplace_back(out.begin(), out.end());
  }
  return answers;
}

TEST(Faults, MotorFailedBesideEachStageAndGoesOn) {
  const std::vector<std::string> plain = {"a", "Please apply API code", "QLD Success"};
  const MotorStage stages[] = {MotorStage::kEcho, MotorStage::kPrompt, MotorStage::kImage};
  for (int i = 0; i < 3; ++i) {
    TestHost host(MotorLoaderOf(1));
    Faults faults;
    faults.motorFailedBesideAt = stages[i];
    host.camera().SetFaults(faults);
    std::vector<std::string> expected = plain;
    // The fault adds Failed to the normal answer at one stage, and the update still completes with
    // the whole image kept.
    expected[i] += "Failed";
    EXPECT_EQ(MotorAnswers(host), expected);
    EXPECT_EQ(host.camera().MotorImageReceived(), kGoodImage);
  }
}

TEST(Faults, MotorHeldTextComesWhenTheFaultsChange) {
  TestHost host(MotorLoaderOf(1));
  Faults faults;
  faults.motorHeldAt = MotorStage::kPrompt;
  host.camera().SetFaults(faults);
  EXPECT_THAT(host.Exchange(Text("a"), kMotorRate).bytes, ElementsAreArray(Text("a")));
  EXPECT_THAT(host.Exchange({0}, kMotorRate).bytes, IsEmpty());
  faults.motorHeldAt = MotorStage::kImage;  // still holding, but no longer the prompt
  host.camera().SetFaults(faults);
  // Changing the faults releases the held prompt. WaitUntilIdle lets that send finish, and an
  // empty exchange only collects it.
  host.camera().WaitUntilIdle(std::chrono::seconds(5));
  EXPECT_THAT(host.Exchange({}, kMotorRate).bytes, ElementsAreArray(Text("Please apply API code")));
  EXPECT_THAT(host.Exchange(Text(kGoodImage), kMotorRate).bytes, IsEmpty());
  host.camera().SetFaults({});
  EXPECT_THAT(host.Exchange({}, kMotorRate).bytes, ElementsAreArray(Text("QLD Success")));
}

TEST(Faults, MotorHeldRefusalComesWhenTheFaultsChange) {
  TestHost host(MotorLoaderOf(1));
  Faults faults;
  faults.motorFailedAt = MotorStage::kEcho;
  faults.motorHeldAt = MotorStage::kEcho;
  host.camera().SetFaults(faults);
  EXPECT_THAT(host.Exchange(Text("a"), kMotorRate).bytes, IsEmpty());
  host.camera().SetFaults({});
  // The held refusal comes out once the faults are cleared, and the controller has given up that
  // update.
  EXPECT_THAT(host.Exchange({}, kMotorRate).bytes, ElementsAreArray(Text("Failed")));
  EXPECT_THAT(host.Exchange({0}, kMotorRate).bytes, IsEmpty()) << "it gave up the update";
}

TEST(Motor, LineFeedsOnlyRefusesACarriageReturn) {
  CameraConfig config = MotorLoaderOf(1);
  config.motorLineFeedsOnly = true;
  TestHost lf(config);
  EXPECT_EQ(MotorAnswers(lf, ":0400000001020304F2\n:00000001FF\n").back(), "QLD Success");
  TestHost crlf(config);
  // The same image with CR LF line ends is refused when only line feeds are allowed.
  EXPECT_EQ(MotorAnswers(crlf).back(), "Failed");
}

TEST(Faults, EraseTimeOverride) {
  TestHost host(CmRunning());
  Faults faults;
  faults.eraseTime = std::chrono::milliseconds(50);
  host.camera().SetFaults(faults);
  const auto start = Clock::now();
  host.Exchange(Download(0x1000, 10), kFast);
  // A fault's erase time is used instead of the config's zero.
  EXPECT_GE(host.camera().Wire().back().time - start, std::chrono::milliseconds(50));
}

TEST(Faults, VanishAfterBytes) {
  TestHost host;
  Faults faults;
  faults.vanishAfterBytes = 3;
  host.camera().SetFaults(faults);
  bool gone = false;
  host.camera().SetVanishHandler([&] { gone = true; });
  // Only 3 of the start command's bytes are taken, and the handler has already run on this thread
  // when Receive returns.
  EXPECT_EQ(host.camera().Receive(kStart, 9600), 3u);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(host.camera().Vanished());
  EXPECT_EQ(host.camera().Receive(kStart, 9600), 0u);
}

// ---- Line -------------------------------------------------------------------------------------

TEST(Line, GarblingIsDeterministicAndNeverMakesATerminator) {
  TestHost first;
  TestHost second;
  Bytes stream(500, 0xFF);
  // At 115200 the camera-rate VISCA side hears these bytes garbled. The same seed gives both hosts
  // the same events, and no answer is sent.
  first.camera().Receive(stream, kFast);
  second.camera().Receive(stream, kFast);
  EXPECT_TRUE(first.camera().WaitUntilIdle(std::chrono::seconds(1)));
  EXPECT_THAT(first.camera().WireBytes(Direction::kFromCamera), IsEmpty());
  EXPECT_EQ(first.camera().Events().size(), second.camera().Events().size());
}

TEST(Line, PacingTakesTheLineTime) {
  CameraConfig config;
  config.pace = true;
  TestHost host(config);
  const auto start = Clock::now();
  const auto answer = host.Exchange(kStart, 9600);  // 8 bytes in, 6 out: 14 ms at 9600
  EXPECT_THAT(answer.bytes, ElementsAreArray(kAckCompletion));
  // 14 bytes at 10 bits each over 9600 take about 14.6 ms.
  EXPECT_GE(Clock::now() - start, std::chrono::microseconds(14 * 1000));
}

TEST(Line, BytesOfOneReadShareItsNumber) {
  TestHost host;
  host.Exchange(kStart, 9600);
  host.Exchange({0x88, 0x30}, 9600);
  std::vector<std::size_t> toCamera;
  std::vector<std::size_t> fromCamera;
  for (const WireByte& byte : host.camera().Wire()) {
    (byte.direction == Direction::kToCamera ? toCamera : fromCamera).push_back(byte.read);
  }
  // Reads are numbered per Receive from 1, and camera bytes carry 0.
  EXPECT_THAT(toCamera, ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 2, 2));
  EXPECT_THAT(fromCamera, Each(0u));
}

TEST(Line, CountsTheBytesOfEachDirection) {
  TestHost host;
  host.Exchange(kStart, 9600);
  EXPECT_EQ(host.camera().WireCount(Direction::kToCamera), 8u);
  // The start command is 8 bytes in, answered by two 3-byte frames.
  EXPECT_EQ(host.camera().WireCount(Direction::kFromCamera), 6u);  // acknowledge, completion
}

}  // namespace
}  // namespace camera_sim
