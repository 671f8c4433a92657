/*
 * Checks BuildViscaFrame against expected wire bytes for records of chosen address, length and
 * category pair, then runs every catalogue body through WireOf as the camera at address 1 receives
 * it. The frame cases cover the clamp of the length into 0 to 16 and the cuts of pair and body
 * when the length is short. They also show that body bytes, a 0xFF among them, are sent unchanged.
 * The reply constants are checked by spelling the replies they form and by masking the socket
 * bytes down to their class.
 */
#include "camera_link/visca.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "camera_link/test_wire.h"

namespace {

using ::camera_link_test::Bytes;
using ::camera_link_test::Record;
using ::camera_link_test::Wire;
using ::camera_link_test::WireOf;
using ::testing::ElementsAreArray;

// Fills all 15 bytes of u8Cmd with distinct values, so the last one in a frame shows how many were
// copied.
const Bytes kFifteen = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
// An empty pair means the record holds the whole body.
const Bytes kNone = {};
// 16-byte frames of kFifteen: 14 of its bytes, or the pair 01 04 and 12 of its bytes.
const Bytes kSixteenNoPair = {0x81, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                              0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xFF};
// Header 81, pair 01 04, record bytes 01 to 0C and the terminator: 1 + 2 + 12 + 1 = 16.
const Bytes kSixteenWithPair = {0x81, 0x01, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05,
                                0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0xFF};
const Bytes kCommandPair = {0x01, 0x04};

struct FrameCase {
  std::string name;
  uint8_t address;
  Bytes cmd;
  int32_t length;
  Bytes pair;
  Bytes wire;
  friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class ViscaFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ViscaFrameTest, WritesTheExpectedBytes) {
  const FrameCase& c = GetParam();
  // Wire also requires the buffer beyond the frame to stay 0xFF.
  EXPECT_THAT(Wire(Record(c.address, c.cmd, c.length), c.pair), ElementsAreArray(c.wire));
}

// HeaderTakenModulo256 gives 0x80 + 0x90 = 0x110, of which the byte 0x10 remains. Length 1 puts
// the body end at 0, so nothing is written and the preset 0xFF is the whole frame. Length 3 with a
// pair only has room for the header and 01. INT32_MAX and INT32_MIN are clamped to 16 and 0. A
// 0xFF inside the body is not escaped.
INSTANTIATE_TEST_SUITE_P(
    Frames, ViscaFrameTest,
    ::testing::Values(
        FrameCase{"AnnounceWholeBody",
                  1,
                  {0x01, 0x04, 0x99, 0xAB},
                  6,
                  kNone,
                  {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}},
        FrameCase{"AnnounceAfterPair",
                  1,
                  {0x99, 0xAB},
                  6,
                  kCommandPair,
                  {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}},
        FrameCase{"BroadcastAddressSet", 8, {0x30, 0x01}, 4, kNone, {0x88, 0x30, 0x01, 0xFF}},
        FrameCase{"VersionWord0WholeBody",
                  1,
                  {0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04},
                  11,
                  kNone,
                  {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF}},
        FrameCase{"VersionWord0AfterPair",
                  1,
                  {0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04},
                  11,
                  kCommandPair,
                  {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0x01, 0x02, 0x03, 0x04, 0xFF}},
        FrameCase{"IrOffAfterItsPair",
                  2,
                  {0x08, 0x03},
                  6,
                  {0x01, 0x06},
                  {0x82, 0x01, 0x06, 0x08, 0x03, 0xFF}},
        FrameCase{"HeaderTakenModulo256", 0x90, {0x01}, 3, kNone, {0x10, 0x01, 0xFF}},
        FrameCase{"TerminatorInsideTheBodyGoesOutUnchanged",
                  1,
                  {0x01, 0xFF, 0x02},
                  5,
                  kNone,
                  {0x81, 0x01, 0xFF, 0x02, 0xFF}},
        FrameCase{"BytesBeyondTheLengthAreNotSent",
                  1,
                  {0x01, 0x04, 0x99, 0xAB, 0x77},
                  6,
                  kNone,
                  {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}},
        FrameCase{"Length16SendsFourteenCmdBytes", 1, kFifteen, 16, kNone, kSixteenNoPair},
        FrameCase{"Length16WithPairSendsTwelveCmdBytes", 1, kFifteen, 16, kCommandPair,
                  kSixteenWithPair},
        FrameCase{"Length17IsKeptTo16", 1, kFifteen, 17, kNone, kSixteenNoPair},
        FrameCase{"HugeLengthWithPairIsKeptTo16", 1, kFifteen, INT32_MAX, kCommandPair,
                  kSixteenWithPair},
        FrameCase{"Length3IsTheShortestWithoutPair", 1, kFifteen, 3, kNone, {0x81, 0x01, 0xFF}},
        FrameCase{"Length2IsHeaderAndTerminator", 1, kFifteen, 2, kNone, {0x81, 0xFF}},
        FrameCase{"Length1IsTheTerminatorAlone", 1, kFifteen, 1, kNone, {0xFF}},
        FrameCase{"Length0IsEmpty", 1, kFifteen, 0, kNone, {}},
        FrameCase{"NegativeLengthIsEmpty", 1, kFifteen, INT32_MIN, kCommandPair, {}},
        FrameCase{"Length5IsTheShortestWithPair",
                  1,
                  kFifteen,
                  5,
                  kCommandPair,
                  {0x81, 0x01, 0x04, 0x01, 0xFF}},
        FrameCase{
            "Length4WithPairHasNoCmdByte", 1, kFifteen, 4, kCommandPair, {0x81, 0x01, 0x04, 0xFF}},
        FrameCase{"Length3WithPairCutsThePair", 1, kFifteen, 3, kCommandPair, {0x81, 0x01, 0xFF}}),
    [](const auto& info) { return info.param.name; });

// Every command of the catalogue, as the camera at address 1 receives it.
struct CatalogueCase {
  std::string name;
  // Refers to a catalogue constant with static storage, so it stays valid for the whole run.
  std::span<const uint8_t> body;
  // Empty when the body already starts with its own pair.
  Bytes pair;
  Bytes wire;
  friend void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }
};

class ViscaCatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(ViscaCatalogueTest, FramesAsTheCameraExpects) {
  const CatalogueCase& c = GetParam();
  // StartCommand has six body bytes and no pair, so WireOf gives length 8: header, six bytes and
  // terminator.
  EXPECT_THAT(WireOf(1, c.body, c.pair), ElementsAreArray(c.wire));
}

// The after-pair cases drop 01 04 with ViscaBodyAfterPair and let the sender put the pair back, so
// they must match the whole-body frames. The motor-loader body has no pair, and its frame has AA
// directly after the header.
INSTANTIATE_TEST_SUITE_P(
    Commands, ViscaCatalogueTest,
    ::testing::Values(
        CatalogueCase{"StartCommand",
                      kViscaStartCommandBody,
                      kNone,
                      {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF}},
        CatalogueCase{
            "BlockAnnounce", kViscaBlockAnnounceBody, kNone, {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}},
        CatalogueCase{"BlockAnnounceAfterPair",
                      ViscaBodyAfterPair(kViscaBlockAnnounceBody),
                      Bytes(kViscaCommandCategory.begin(), kViscaCommandCategory.end()),
                      {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}},
        CatalogueCase{"BlockAnnounceLoaderGen1AfterPair",
                      ViscaBodyAfterPair(kViscaBlockAnnounceLoaderGen1Body),
                      Bytes(kViscaCommandCategory.begin(), kViscaCommandCategory.end()),
                      {0x81, 0x01, 0x04, 0x88, 0xAB, 0xFF}},
        CatalogueCase{"CameraModuleLoader",
                      kViscaCameraModuleLoaderBody,
                      kNone,
                      {0x81, 0x01, 0x04, 0xAA, 0xAA, 0xFF}},
        CatalogueCase{"MotorLoader", kViscaMotorLoaderBody, kNone, {0x81, 0xAA, 0xBB, 0x00, 0xFF}},
        CatalogueCase{"IrOff",
                      kViscaIrOffBodyAfterPair,
                      Bytes(kViscaIrCategory.begin(), kViscaIrCategory.end()),
                      {0x81, 0x01, 0x06, 0x08, 0x03, 0xFF}}),
    [](const auto& info) { return info.param.name; });

TEST(ViscaCatalogue, AddressSetBroadcastIsTheFrameOfItsRecord) {
  // The record {8, 30 01, 4} gives header 0x80 + 8 = 0x88 and must equal the stored four-byte
  // broadcast.
  EXPECT_THAT(Wire(Record(kViscaBroadcastAddress, kViscaAddressSetBody, 4)),
              ElementsAreArray(kViscaAddressSetBroadcast));
  EXPECT_THAT(kViscaAddressSetBroadcast, ElementsAreArray<uint8_t>({0x88, 0x30, 0x01, 0xFF}));
}

TEST(ViscaReplyHeader, IsEightyPlusSixteenTimesTheAddress) {
  EXPECT_EQ(ViscaReplyHeader(1), 0x90);
  EXPECT_EQ(ViscaReplyHeader(2), 0xA0);
  // 0x80 + 16 * 7 = 0xF0.
  EXPECT_EQ(ViscaReplyHeader(7), 0xF0);
}

TEST(ViscaReplies, ClassBytesSpellTheCameraReplies) {
  // Replies from address 1 start with 0x90.
  const uint8_t x = ViscaReplyHeader(1);
  EXPECT_THAT((Bytes{x, kViscaAckNibble, kViscaTerminator}), ElementsAreArray({0x90, 0x40, 0xFF}));
  EXPECT_THAT((Bytes{x, kViscaCompletionNibble, kViscaTerminator}),
              ElementsAreArray({0x90, 0x50, 0xFF}));
  EXPECT_THAT((Bytes{x, kViscaCompletionNibble, kDspBlockAccepted, kViscaTerminator}),
              ElementsAreArray({0x90, 0x50, 0x01, 0xFF}));
  EXPECT_THAT((Bytes{x, kViscaCompletionNibble, kDspBlockRefused, kViscaTerminator}),
              ElementsAreArray({0x90, 0x50, 0x00, 0xFF}));
  // Third byte 0x02 means address 2 - 1 = 1, the single camera the first program accepts.
  EXPECT_THAT((Bytes{kViscaAddressSetReplyHeader, kViscaAddressSetCode, 0x02, kViscaTerminator}),
              ElementsAreArray(kViscaAddressSetReplyAddress1));
  EXPECT_THAT(kViscaAddressSetReplyAddress1, ElementsAreArray({0x88, 0x30, 0x02, 0xFF}));
}

TEST(ViscaReplies, SocketNibblesShareTheirClass) {
  // Masking with 0xF0 keeps the class nibble: 0x41 & 0xF0 = 0x40, so both socket bytes read as
  // acknowledge.
  for (const uint8_t b : {kViscaAckSocket1, kViscaAckSocket2})
    EXPECT_EQ(b & kViscaReplyClassMask, kViscaAckNibble) << int(b);
  for (const uint8_t b : {kViscaCompletionSocket1, kViscaCompletionSocket2})
    EXPECT_EQ(b & kViscaReplyClassMask, kViscaCompletionNibble) << int(b);
  EXPECT_EQ(kViscaErrorNibble, 0x60);
}

}  // namespace
