/*
 * Checks the DSP image helpers against worked numbers: the header-sum kind test, the zero-padded
 * reads of header and version bytes from short images, the block address series, the version
 * command bodies and the nibble block packet. Each version command goes through WireOf both as a
 * whole body and after a sender-supplied 01 04 pair, and both must give one identical frame.
 * Packets are built into a 160-byte buffer that sits inside larger guarded storage. A write past
 * the buffer, or stale bytes left inside it, fails the test.
 */
#include "camera_link/dsp_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera_link/test_wire.h"
#include "camera_link/visca.h"

namespace {

using ::camera_link_test::Bytes;
using ::camera_link_test::WireOf;
using ::testing::Each;
using ::testing::ElementsAreArray;

// Joins byte runs in order, so an expected packet can be written as address nibbles, then repeated
// data nibbles, then the sum nibbles and terminator.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Appends `part` `times` times: Repeat({0x0F, 0x0F}, 64) gives the 128 nibble bytes of 64 data
// bytes of 0xFF.
Bytes Repeat(const Bytes& part, std::size_t times) {
  Bytes all;
  for (std::size_t i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// ---- Kind test ---------------------------------------------------------------------------------

struct HeaderCase {
  // Becomes the suffix of the generated test name, so it must be unique within the suite and hold
  // only letters, digits and underscores.
  std::string name;
  // Aggregate-initialized, so a shorter brace list leaves the rest of the twelve bytes 0: {0xFF,
  // 0xFF, 0xDD} sums to 255 + 255 + 221 = 731, and {} is twelve zeros.
  DspHeader header;
  // Expected return of CheckIsVSK3File: 0 when the sum is 731, -1 otherwise.
  int result;
  friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

class CheckIsVSK3FileTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CheckIsVSK3FileTest, PassesOnlyASumOf731) {
  EXPECT_EQ(CheckIsVSK3File(GetParam().header), GetParam().result);
}

// 0xDB is the low byte of 731 = 0x2DB and must fail, so the check compares the full 16-bit sum.
// Twelve 0xFF bytes sum to 3060 and fail too. Sums of 730 and 732 bracket the one passing value.
INSTANTIATE_TEST_SUITE_P(
    Headers, CheckIsVSK3FileTest,
    ::testing::Values(
        HeaderCase{"Sum731InThreeBytes", {0xFF, 0xFF, 0xDD}, 0},
        HeaderCase{"Sum731SpreadOut", {61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 61, 60}, 0},
        HeaderCase{"Sum731AtTheEnd", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xDD, 0xFF, 0xFF}, 0},
        HeaderCase{"Sum730", {0xFF, 0xFF, 0xDC}, -1}, HeaderCase{"Sum732", {0xFF, 0xFF, 0xDE}, -1},
        HeaderCase{"LowByteOf731Only", {0xDB}, -1}, HeaderCase{"AllZero", {}, -1},
        HeaderCase{
            "AllFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1}),
    [](const auto& info) { return info.param.name; });

// Bytes 13 and 14 lie beyond the header and must not appear.
TEST(DspImageHeader, IsTheFirstTwelveBytes) {
  const Bytes image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_THAT(DspImageHeader(image), ElementsAreArray({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The missing nine bytes read as zero and add nothing to the sum, so a 3-byte image of 0xFF 0xFF
// 0xDD still passes the kind test.
TEST(DspImageHeader, MissingBytesOfAShortImageCountAsZero) {
  const Bytes image = {0xFF, 0xFF, 0xDD};
  EXPECT_THAT(DspImageHeader(image),
              ElementsAreArray({0xFF, 0xFF, 0xDD, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CheckIsVSK3File(DspImageHeader(image)), 0);
  EXPECT_THAT(DspImageHeader({}), Each(0));
}

// ---- Layout and block addresses ----------------------------------------------------------------

TEST(DspLayout, PayloadIs382BlocksOf64FromOffset132) {
  // 64 * 382 = 24448 payload bytes end at 132 + 24448 = 24580, before the version bytes at 31947,
  // so an image that holds only the payload carries no version.
  EXPECT_EQ(kDspPayloadSize, 24448u);
  EXPECT_EQ(kDspPayloadEnd, 24580u);
  EXPECT_EQ(kDspVersionOffset, 31947u);
}

TEST(DspBlockAddress, StepsBy64From0x0080) {
  EXPECT_EQ(DspBlockAddress(0), 0x0080);
  EXPECT_EQ(DspBlockAddress(1), 0x00C0);
  // The last block, k = 381, lands at 0x0080 + 64 * 381 = 0x5FC0; one more step would reach the
  // limit 0x6000.
  EXPECT_EQ(DspBlockAddress(kDspBlockCount - 1), 0x5FC0);
}

// Counts every 64-byte step from 0x0080 up to, but not including, 0x6000 and requires the count to
// equal kDspBlockCount. The first address, the limit and the block count must therefore change
// together.
TEST(DspBlockAddress, AddressesBelowTheLimitAreExactlyTheBlocks) {
  std::size_t blocks = 0;
  for (unsigned address = kDspFirstBlockAddress; address < kDspAddressLimit; address += 64) {
    EXPECT_EQ(DspBlockAddress(blocks), address);
    ++blocks;
  }
  EXPECT_EQ(blocks, kDspBlockCount);
}

// ---- Version bytes and version commands --------------------------------------------------------

Bytes ImageWithVersion(std::size_t size, const Bytes& version) {
  // Filling with 0xA5 instead of 0 makes a read that wrongly comes from the image differ from the
  // zero padding expected for missing version bytes.
  Bytes image(size, 0xA5);
  // Stops at the image end, so a short image keeps only the version bytes that fit: size 31949
  // holds V0 and V1 only.
  for (std::size_t i = 0; i < version.size() && kDspVersionOffset + i < size; ++i)
    image[kDspVersionOffset + i] = version[i];
  return image;
}

struct VersionCase {
  std::string name;
  Bytes image;
  DspVersionBytes version;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class DspVersionBytesTest : public ::testing::TestWithParam<VersionCase> {};

// Bytes past the image end read as 0, as in TwoVersionBytesPresent, where 0x78 0x56 fall outside
// the 31949 bytes and come back as 0x00 0x00.
TEST_P(DspVersionBytesTest, ReadsFromOffset31947) {
  EXPECT_THAT(DspImageVersionBytes(GetParam().image), ElementsAreArray(GetParam().version));
}

INSTANTIATE_TEST_SUITE_P(
    Images, DspVersionBytesTest,
    ::testing::Values(
        VersionCase{"ExactlyToTheVersionEnd",
                    ImageWithVersion(31951, {0x34, 0x12, 0x78, 0x56}),
                    {0x34, 0x12, 0x78, 0x56}},
        VersionCase{"LongerImage",
                    ImageWithVersion(40000, {0x34, 0x12, 0x78, 0x56}),
                    {0x34, 0x12, 0x78, 0x56}},
        VersionCase{"TwoVersionBytesPresent",
                    ImageWithVersion(31949, {0x34, 0x12, 0x78, 0x56}),
                    {0x34, 0x12, 0x00, 0x00}},
        VersionCase{"EndsJustBeforeTheVersion", ImageWithVersion(31947, {}), {0, 0, 0, 0}},
        VersionCase{"CompletePayloadOnly", ImageWithVersion(kDspPayloadEnd, {}), {0, 0, 0, 0}},
        VersionCase{"Empty", {}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

struct VersionFrameCase {
  std::string name;
  DspVersionBytes version;
  DspVersionWord word;
  Bytes wire;
  friend void PrintTo(const VersionFrameCase& c, std::ostream* os) { *os << c.name; }
};

class DspVersionCommandTest : public ::testing::TestWithParam<VersionFrameCase> {};

// Both fillings of u8Cmd must put the same frame on the wire.
TEST_P(DspVersionCommandTest, BothFillingsGiveTheFrame) {
  const VersionFrameCase& c = GetParam();
  // With no pair, WireOf gives length 0 + 9 + 2 = 11: header, the nine body bytes and the
  // terminator.
  EXPECT_THAT(WireOf(1, DspVersionCommandBody(c.word, c.version), {}), ElementsAreArray(c.wire));
  // Here the sender adds 01 04 in front of the seven-byte body, giving length 2 + 7 + 2 = 11 and
  // the same eleven bytes.
  EXPECT_THAT(WireOf(1, DspVersionCommandBodyAfterPair(c.word, c.version), kViscaCommandCategory),
              ElementsAreArray(c.wire));
}

// Word 0 reads V1 V0 as a little-endian number: {0x34, 0x12} gives 0x1234 and the nibbles 01 02 03
// 04, and {0xA5, 0x3C} gives 0x3CA5 and 03 0C 0A 05. Word 1 of {0x78, 0x56} gives 05 06 07 08. An
// image holding only the payload has zero version bytes, so only the word index differs between
// its two frames.
INSTANTIATE_TEST_SUITE_P(
    Words, DspVersionCommandTest,
    ::testing::Values(
        VersionFrameCase{"Word0",
                         {0x34, 0x12, 0x78, 0x56},
                         DspVersionWord::kWord0,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF}},
        VersionFrameCase{"Word1",
                         {0x34, 0x12, 0x78, 0x56},
                         DspVersionWord::kWord1,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0x05, 0x06, 0x07, 0x08, 0xFF}},
        VersionFrameCase{"Word0HighByteFirst",
                         {0xA5, 0x3C, 0x00, 0x00},
                         DspVersionWord::kWord0,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x03, 0x0C, 0x0A, 0x05, 0xFF}},
        VersionFrameCase{"Word1AllOnes",
                         {0x00, 0x00, 0xFF, 0xFF},
                         DspVersionWord::kWord1,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0x0F, 0x0F, 0x0F, 0x0F, 0xFF}},
        VersionFrameCase{"Word0OfImageWithoutVersion",
                         DspImageVersionBytes(Bytes(kDspPayloadEnd, 0xA5)),
                         DspVersionWord::kWord0,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
        VersionFrameCase{"Word1OfImageWithoutVersion",
                         DspImageVersionBytes(Bytes(kDspPayloadEnd, 0xA5)),
                         DspVersionWord::kWord1,
                         {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF}}),
    [](const auto& info) { return info.param.name; });

TEST(DspVersionCommand, BodiesOfBothFillings) {
  // The whole body starts with 01 04; the after-pair body is the same bytes with those two
  // dropped.
  const DspVersionBytes version = {0x34, 0x12, 0x78, 0x56};
  EXPECT_THAT(DspVersionCommandBody(DspVersionWord::kWord1, version),
              ElementsAreArray({0x01, 0x04, 0xAA, 0xEE, 0x01, 0x05, 0x06, 0x07, 0x08}));
  EXPECT_THAT(DspVersionCommandBodyAfterPair(DspVersionWord::kWord1, version),
              ElementsAreArray({0xAA, 0xEE, 0x01, 0x05, 0x06, 0x07, 0x08}));
}

// ---- Block packet ------------------------------------------------------------------------------

// The packet buffer sits inside a larger one whose tail must stay untouched.
struct GuardedPacket {
  // Fills the 32 bytes past the packet buffer; GuardIntact reports whether any of them changed.
  static constexpr uint8_t kGuard = 0xEE;
  std::array<uint8_t, kDspPacketBufferSize + 32> storage;
  GuardedPacket() { storage.fill(kGuard); }
  // The first 160 bytes of storage, as the fixed-size span that BuildDspBlockPacket takes.
  std::span<uint8_t, kDspPacketBufferSize> buffer() {
    return std::span<uint8_t, kDspPacketBufferSize>(storage.data(), kDspPacketBufferSize);
  }
  bool GuardIntact() const {
    return std::all_of(storage.begin() + kDspPacketBufferSize, storage.end(),
                       [](uint8_t b) { return b == kGuard; });
  }
};

struct PacketCase {
  std::string name;
  uint16_t address;
  Bytes data;
  Bytes packet;
  friend void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }
};

class DspBlockPacketTest : public ::testing::TestWithParam<PacketCase> {};

TEST_P(DspBlockPacketTest, BuildsTheNibblePacket) {
  const PacketCase& c = GetParam();
  GuardedPacket out;
  const int length =
      BuildDspBlockPacket(c.address, c.data.data(), static_cast<int>(c.data.size()), out.buffer());
  // Nine fixed bytes: four address nibbles, four sum nibbles and the terminator.
  ASSERT_EQ(length, static_cast<int>(2 * c.data.size() + 9));
  const auto buffer = out.buffer();
  EXPECT_THAT(Bytes(buffer.begin(), buffer.begin() + length), ElementsAreArray(c.packet));
  // The storage starts filled with 0xEE, so zeros after the packet show that the builder cleared
  // the whole buffer itself.
  EXPECT_THAT(Bytes(buffer.begin() + length, buffer.end()), Each(0)) << "rest of buffer zeroed";
  EXPECT_TRUE(out.GuardIntact());
}

// For 0x5FC0 and {0x12, 0x34, 0xAB} the sum is 0x5F + 0xC0 + 0x12 + 0x34 + 0xAB = 0x0210. It
// follows the nibbles 05 0F 0C 00 01 02 03 04 0A 0B as 00 02 01 00. For 0x0080 and {1, 2, 3} the
// sum is 0x0086. NoData leaves only the nine fixed bytes.
INSTANTIATE_TEST_SUITE_P(
    Packets, DspBlockPacketTest,
    ::testing::Values(
        PacketCase{"LastBlockWithHighAddressByteInTheSum",
                   0x5FC0,
                   {0x12, 0x34, 0xAB},
                   {0x05, 0x0F, 0x0C, 0x00, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x00, 0x02, 0x01,
                    0x00, 0xFF}},
        PacketCase{"FirstBlockThreeBytes",
                   0x0080,
                   {0x01, 0x02, 0x03},
                   {0x00, 0x00, 0x08, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x08,
                    0x06, 0xFF}},
        PacketCase{"NoData", 0x0080, {}, {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFF}},
        // 0xC0 + 0x5F + 64 * 0xFF = 0x40DF
        PacketCase{"FullBlockOf64", 0x5FC0, Bytes(64, 0xFF),
                   Concat({{0x05, 0x0F, 0x0C, 0x00},
                           Repeat({0x0F, 0x0F}, 64),
                           {0x04, 0x00, 0x0D, 0x0F, 0xFF}})},
        // 0xFF + 0xFF + 75 * 0xFF = 0x4CB3: the largest packet, 159 bytes
        PacketCase{"SeventyFiveBytes", 0xFFFF, Bytes(75, 0xFF),
                   Concat({{0x0F, 0x0F, 0x0F, 0x0F},
                           Repeat({0x0F, 0x0F}, 75),
                           {0x04, 0x0C, 0x0B, 0x03, 0xFF}})}),
    [](const auto& info) { return info.param.name; });

TEST(DspBlockPacket, FullBlockIs137Bytes) {
  GuardedPacket out;
  const Bytes block(kDspBlockSize, 0x5A);
  // 2 * 64 + 9 = 137 bytes, within the 160-byte buffer.
  EXPECT_EQ(BuildDspBlockPacket(DspBlockAddress(0), block.data(), 64, out.buffer()), 137);
}

TEST(DspBlockPacket, TerminatorOnlyAtTheEnd) {
  GuardedPacket out;
  // Each address, data and sum nibble lies from 0x00 to 0x0F and the unused tail is zero. Even
  // with all-0xFF data and address, exactly one 0xFF may appear, and it must be the last packet
  // byte.
  const Bytes block(kDspMaxPacketData, 0xFF);
  const int length = BuildDspBlockPacket(0xFFFF, block.data(), kDspMaxPacketData, out.buffer());
  const auto buffer = out.buffer();
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kViscaTerminator), 1);
  EXPECT_EQ(buffer[length - 1], kViscaTerminator);
}

// A count that does not fit the buffer builds nothing: the sender writes nothing and the block
// fails instead of a cut block reaching the camera.
class DspBlockPacketOversizeTest : public ::testing::TestWithParam<int> {};

TEST_P(DspBlockPacketOversizeTest, BuildsNothing) {
  GuardedPacket out;
  // 1000 bytes back the pointer, so even the largest count stays inside readable data.
  const Bytes data(1000, 0x12);
  EXPECT_EQ(BuildDspBlockPacket(0x0080, data.data(), GetParam(), out.buffer()), 0);
  // All 160 bytes must read 0, including those that held 0xEE before the call.
  EXPECT_THAT(out.buffer(), Each(0));
  EXPECT_TRUE(out.GuardIntact());
}

// 76 is the first count that no longer fits: 2 * 76 + 9 = 161 > 160. A test name cannot hold a
// minus sign, so -1 is named Negative.
INSTANTIATE_TEST_SUITE_P(Counts, DspBlockPacketOversizeTest, ::testing::Values(76, 1000, -1),
                         [](const auto& info) {
                           return info.param < 0 ? std::string("Negative")
                                                 : std::to_string(info.param);
                         });

}  // namespace
