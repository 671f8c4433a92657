/*
 * Runs DSP_FW_Update against the simulated camera of SimFixture and checks several things: the
 * exact bytes sent, the camera's memory and version words, the error boxes and the progress shown.
 * Expected wires are built with the same packet builder the download uses, so each test checks the
 * order and number of exchanges rather than the packet layout. camera_sim::Faults injects a silent
 * camera, refused blocks and error replies to version commands. Tests that expect nothing further
 * on the line sleep briefly first, so late bytes would be caught.
 */
#include "download_tool/dsp_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "camera_link/dsp_image.h"
#include "download_tool/test_support/pause_recorder.h"
#include "download_tool/test_support/sim_fixture.h"
#include "testing/camera_sim/faults.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Image length that reaches through the version bytes.
constexpr std::size_t kFullImage = kDspVersionOffset + kDspVersionSize;

// A DSP image of `size` bytes: header summing to 731, a payload pattern, version bytes
// 34 12 78 56 where the file holds them.
Bytes DspImage(std::size_t size) {
  Bytes image(size, 0);
  // Fills every byte with a value that depends on its position. The header and version bytes are
  // then written over it.
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 31 + i / 97);
  // 0xFF + 0xFF + 0xDD = 255 + 255 + 221 = 731. Any header bytes after these three are zero.
  const uint8_t header[kDspHeaderSize] = {0xFF, 0xFF, 0xDD};
  std::copy(std::begin(header), std::end(header), image.begin());
  const uint8_t version[kDspVersionSize] = {0x34, 0x12, 0x78, 0x56};
  // Stops at `size`, so an image shorter than the version area keeps only the version bytes that
  // fit, or none.
  for (std::size_t i = 0; i < kDspVersionSize && kDspVersionOffset + i < size; ++i) {
    image[kDspVersionOffset + i] = version[i];
  }
  return image;
}

const Bytes kAnnounce = {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF};

// Appends what one VSK3_FW_Update_Func_Ver3 call sends: the announce, then block k's packet read
// from the payload.
void AppendBlock(Bytes& wire, std::size_t k, const Bytes& image) {
  wire.insert(wire.end(), kAnnounce.begin(), kAnnounce.end());
  DspPacketBuffer packet{};
  const int length =
      BuildDspBlockPacket(DspBlockAddress(k), image.data() + kDspPayloadOffset + kDspBlockSize * k,
                          kDspBlockSize, packet);
  wire.insert(wire.end(), packet.begin(), packet.begin() + length);
}

class DspDownloadTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    // Makes the DSP phase the whole run, so its share is 100 percent.
    run.TotalBytes = static_cast<int>(kDspPayloadSize);
  }
  int Update(const Bytes& image) {
    return DSP_FW_Update(run, image.data(), static_cast<int>(image.size()));
  }
};

TEST_F(DspDownloadTest, AFullImageGoesProbeFirstThenEveryBlockThenTheVersion) {
  StartCamera();
  settledLine->AwaitTakenPercentages();
  const Bytes image = DspImage(kFullImage);
  std::vector<int> shown;
  std::atomic<bool> done{false};
  // Stands in for the window. Every millisecond it takes the last percentage and marks it taken
  // with -1, keeping each value it finds.
  std::thread window([&] {
    while (!done) {
      const int percent = run.ProgressPercent.exchange(-1);
      if (percent >= 0) shown.push_back(percent);
      std::this_thread::sleep_for(1ms);
    }
  });
  EXPECT_EQ(Update(image), 0);
  done = true;
  window.join();

  Bytes expected;
  AppendBlock(expected, 0, image);
  // Block 0 appears twice: once as the probe and once as the loop's first block.
  for (std::size_t k = 0; k < kDspBlockCount; ++k) AppendBlock(expected, k, image);
  // Version bytes 34 12 go out as the nibbles 1 2 3 4 and become word 0x1234. Bytes 78 56 give 5 6
  // 7 8 and 0x5678.
  for (const Bytes& version : {Bytes{0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 1, 2, 3, 4, 0xFF},
                               Bytes{0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 5, 6, 7, 8, 0xFF}}) {
    expected.insert(expected.end(), version.begin(), version.end());
  }
  EXPECT_EQ(ToCamera(), expected);

  const Bytes memory = camera->DspMemory();
  // The camera's memory, from the first block address on, must hold the whole payload.
  EXPECT_TRUE(std::equal(image.begin() + kDspPayloadOffset, image.begin() + kDspPayloadEnd,
                         memory.begin() + kDspFirstBlockAddress));
  EXPECT_EQ(camera->VersionWord(0), 0x1234);
  EXPECT_EQ(camera->VersionWord(1), 0x5678);
  EXPECT_THAT(boxes.Texts(), IsEmpty());

  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 99);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // The last ShowProgress call is for k = 381 of 382 blocks with a share of 100.
  EXPECT_DOUBLE_EQ(run.PhasePercent, 381 * 100.0 / 382);
}

TEST_F(DspDownloadTest, AnImageWithoutVersionBytesSendsZeroWords) {
  StartCamera();
  const Bytes image = DspImage(kDspPayloadEnd);
  EXPECT_EQ(Update(image), 0);
  const Bytes wire = ToCamera();
  // The two version commands are the last 2 × 11 = 22 bytes on the wire.
  const Bytes tail(wire.end() - 22, wire.end());
  EXPECT_EQ(tail, (Bytes{0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 0, 0, 0, 0, 0xFF,
                         0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 0, 0, 0, 0, 0xFF}));
  EXPECT_EQ(camera->VersionWord(0), 0);
  EXPECT_EQ(camera->VersionWord(1), 0);
}

struct RefusedImage {
  const char* name;
  Bytes image;
  const char* message;
  // Names each case in the test output by its name instead of printing its bytes.
  friend void PrintTo(const RefusedImage& c, std::ostream* os) { *os << c.name; }
};

class DspImageRefusedTest : public DspDownloadTest,
                            public ::testing::WithParamInterface<RefusedImage> {};

TEST_P(DspImageRefusedTest, NothingGoesOnTheLine) {
  StartCamera();
  // Each refusal returns -3 with exactly one box titled Error.
  EXPECT_EQ(Update(GetParam().image), -3);
  EXPECT_THAT(boxes.Texts(), ElementsAre(GetParam().message));
  EXPECT_EQ(boxes.Boxes()[0].title, "Error");
  std::this_thread::sleep_for(20ms);
  EXPECT_THAT(ToCamera(), IsEmpty());
}

Bytes WithHeaderSum(int delta) {
  Bytes image = DspImage(kFullImage);
  // Shifts byte 3 by `delta`, wrapping as uint8_t, so the header no longer passes.
  image[3] = static_cast<uint8_t>(image[3] + delta);
  return image;
}

INSTANTIATE_TEST_SUITE_P(
    Images, DspImageRefusedTest,
    ::testing::Values(
        RefusedImage{"HeaderSum730", WithHeaderSum(-1), "This is not DSP File !!"},
        RefusedImage{"HeaderSum732", WithHeaderSum(1), "This is not DSP File !!"},
        RefusedImage{"ShortImageWrongHeader", Bytes(5, 0x11), "This is not DSP File !!"},
        RefusedImage{"OneByteShort", DspImage(kDspPayloadEnd - 1), "DSP File Size Error !!"},
        RefusedImage{"HeaderOnly", DspImage(kDspHeaderSize), "DSP File Size Error !!"}),
    [](const ::testing::TestParamInfo<RefusedImage>& info) { return info.param.name; });

// With every part silent, the announce gets no completion. Only the announce goes out, and the
// failure takes at least 2 s.
TEST_F(DspDownloadTest, ASilentCameraFailsTheProbe) {
  StartCamera();
  camera_sim::Faults silent;
  silent.silentParts = camera_sim::kEveryPart;
  camera->SetFaults(silent);
  const auto start = Clock::now();
  EXPECT_EQ(Update(DspImage(kFullImage)), -3);
  EXPECT_GE(Clock::now() - start, 2s);
  EXPECT_THAT(boxes.Texts(), ElementsAre("It's communication Error !!"));
  EXPECT_EQ(ToCamera(), kAnnounce);
}

// Refusing block index 0 makes the probe fail. The probe is not retried, so it appears on the wire
// once and the phase ends with -3.
TEST_F(DspDownloadTest, ARefusedProbeFailsAtOnce) {
  StartCamera();
  camera_sim::Faults refuse;
  refuse.refuseBlock = camera_sim::RefuseBlock{.index = 0};
  camera->SetFaults(refuse);
  const Bytes image = DspImage(kFullImage);
  PauseRecorder pauses;
  EXPECT_EQ(Update(image), -3);
  // The announce's pause before its clear; its answer and the refusal were each found by the
  // first scan.
  EXPECT_EQ(pauses.Pauses(), PausesOf(1, 2));
  EXPECT_THAT(boxes.Texts(), ElementsAre("It's communication Error !!"));
  Bytes probe;
  AppendBlock(probe, 0, image);
  EXPECT_EQ(ToCamera(), probe);
}

TEST_F(DspDownloadTest, ABlockRefusedTwiceGoesOnAtItsThirdAttempt) {
  StartCamera();
  camera_sim::Faults refuse;
  refuse.refuseBlock = camera_sim::RefuseBlock{.index = 3, .times = 2};
  camera->SetFaults(refuse);
  const auto start = Clock::now();
  const Bytes image = DspImage(kFullImage);
  EXPECT_EQ(Update(image), 0);
  EXPECT_THAT(boxes.Texts(), IsEmpty());

  Bytes expected;
  AppendBlock(expected, 0, image);
  for (std::size_t k = 0; k < kDspBlockCount; ++k) {
    // Only block 3 is sent three times. Its two retry pauses give the 400 ms lower bound checked
    // below.
    for (int attempt = 0; attempt < (k == 3 ? 3 : 1); ++attempt) AppendBlock(expected, k, image);
  }
  const Bytes wire = ToCamera();
  ASSERT_GE(wire.size(), expected.size());
  // Only the prefix is compared, because the version words follow the blocks.
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + expected.size()), expected);
  EXPECT_GE(Clock::now() - start, 400ms);
}

// Block 2 fails all three tries. The phase stops there with -1 and no box, and no later block or
// version word is sent.
TEST_F(DspDownloadTest, ABlockRefusedThreeTimesEndsThePhase) {
  StartCamera();
  camera_sim::Faults refuse;
  refuse.refuseBlock = camera_sim::RefuseBlock{.index = 2, .always = true};
  camera->SetFaults(refuse);
  const Bytes image = DspImage(kFullImage);
  const auto start = Clock::now();
  EXPECT_EQ(Update(image), -1);
  EXPECT_GE(Clock::now() - start, 400ms);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
  Bytes expected;
  AppendBlock(expected, 0, image);
  for (std::size_t k = 0; k < 2; ++k) AppendBlock(expected, k, image);
  for (int attempt = 0; attempt < 3; ++attempt) AppendBlock(expected, 2, image);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ToCamera(), expected);
}

TEST_F(DspDownloadTest, VersionWordZeroFailingFourTimesEndsThePhase) {
  StartCamera();
  camera_sim::Faults faults;
  // Every version command gets an error reply, so word 0 is sent four times. Those four copies are
  // the last 4 × 11 = 44 bytes, and word 1 is never sent.
  faults.errorReplyInstead = camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kVersion};
  camera->SetFaults(faults);
  EXPECT_EQ(Update(DspImage(kFullImage)), -1);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Write Version is not correct!!"));
  const Bytes wire = ToCamera();
  const Bytes word0 = {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x00, 1, 2, 3, 4, 0xFF};
  Bytes fourTimes;
  for (int i = 0; i < 4; ++i) fourTimes.insert(fourTimes.end(), word0.begin(), word0.end());
  EXPECT_EQ(Bytes(wire.end() - 44, wire.end()), fourTimes);
}

TEST_F(DspDownloadTest, VersionWordOneFailingFourTimesEndsThePhase) {
  StartCamera();
  // Word 0 is answered; from then on every version command gets an error reply.
  camera_sim::Faults faults;
  // With after = 1 the first version command is answered, so word 1 is the one that fails its four
  // tries.
  faults.errorReplyInstead =
      camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kVersion, .after = 1};
  camera->SetFaults(faults);
  EXPECT_EQ(Update(DspImage(kFullImage)), -1);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Write Version is not correct !!"));
  const Bytes wire = ToCamera();
  const Bytes word1 = {0x81, 0x01, 0x04, 0xAA, 0xEE, 0x01, 5, 6, 7, 8, 0xFF};
  Bytes fourTimes;
  for (int i = 0; i < 4; ++i) fourTimes.insert(fourTimes.end(), word1.begin(), word1.end());
  EXPECT_EQ(Bytes(wire.end() - 44, wire.end()), fourTimes);
}

}  // namespace
}  // namespace download_test
