/*
 * Drives a PtyTransport from the program's end. Each test builds a Camera and its transport on
 * COM7 in a temporary folder, opens the slave through that link as a serial tool would, sets the
 * line's rate and checks two things: what the camera recorded on its wire and what came back to
 * the device. Exchange writes, waits until the camera has recorded every written byte and gone
 * idle, then reads as many bytes as the camera sent since the previous exchange. answered_ carries
 * that running total across exchanges.
 */
#include "testing/camera_sim/pty_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/serial/serial_device.h"
#include "testing/camera_sim/test_commands.h"
#include "testing/pty/temp_folder.h"

namespace camera_sim {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

// Polls once a millisecond until the timeout. It checks once more after the deadline, so a
// condition that turned true during the last sleep still counts as met.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  for (auto deadline = Clock::now() + timeout; Clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

// The program's end: the slave opened through the ports link, as the tools open COMn.
class PtyTransportTest : public ::testing::Test {
 protected:
  void Start(CameraConfig config = {}) {
    camera_ = std::make_unique<Camera>(config);
    // The transport must exist before the device is opened: its PtyPair creates the COM7 link that
    // OpenDevicePath follows.
    transport_ = std::make_unique<PtyTransport>(*camera_, folder_.Path(), 7);
    device_ = serial::OpenDevicePath((folder_.Path() / "COM7").string());
    ASSERT_TRUE(device_);
  }

  void SetRate(int baud) {
    serial::LineSettings settings;
    settings.baud = baud;
    ASSERT_TRUE(device_->SetSettings(settings));
  }

  // Writes, waits until the camera has heard it all and has nothing more to send, then reads.
  Bytes Exchange(const Bytes& bytes) {
    // Only growth past this count is awaited, so bytes from earlier exchanges cannot satisfy the
    // wait below.
    const std::size_t before = camera_->WireBytes(Direction::kToCamera).size();
    EXPECT_EQ(device_->Write(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_TRUE(WaitUntil(
        [&] { return camera_->WireBytes(Direction::kToCamera).size() == before + bytes.size(); }));
    // Waiting for idle lets every scheduled answer be sent, so that the count taken next includes
    // all of them.
    camera_->WaitUntilIdle(5s);
    // The bytes the camera sent since the last exchange. For example, after the first kStart
    // acknowledged at 9600, sent is 6 (kAckCompletion) and answered_ becomes 6.
    const std::size_t sent = camera_->WireBytes(Direction::kFromCamera).size() - answered_;
    answered_ += sent;
    Bytes got;
    WaitUntil(
        [&] {
          uint8_t chunk[256];
          const int n = device_->Read(chunk, sizeof chunk);
          if (n > 0) got.insert(got.end(), chunk, chunk + n);
          // Stops once as many bytes as the camera sent have arrived, or on a read error. The 200
          // ms cap returns whatever arrived, so a garbled or lost answer yields a shorter result.
          return got.size() >= sent || n < 0;
        },
        200ms);
    return got;
  }

  pty::TempFolder folder_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<PtyTransport> transport_;
  std::unique_ptr<serial::Device> device_;
  std::size_t answered_ = 0;
};

TEST_F(PtyTransportTest, AnswersAtTheRateThePartListensAt) {
  Start();
  SetRate(115200);
  // At 115200 the camera, still at 9600, does not hear a start command and sends nothing. At 9600
  // it acknowledges and moves to 115200, where it takes the 99 announce. The first 8 wire bytes
  // are the first kStart, at 115200; wire[8] begins the second kStart, at 9600.
  EXPECT_THAT(Exchange(kStart), IsEmpty());  // the camera listens at 9600
  SetRate(9600);
  EXPECT_EQ(Exchange(kStart), kAckCompletion);
  SetRate(115200);
  EXPECT_THAT(Exchange({0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF}), ElementsAre(0x90, 0x50, 0x01, 0xFF));
  const auto wire = camera_->Wire();
  ASSERT_GE(wire.size(), 16u);
  EXPECT_EQ(wire[0].rate, 115200);
  EXPECT_EQ(wire[8].rate, 9600);
}

TEST_F(PtyTransportTest, ReadsCustomRatesFromTheLine) {
  CameraConfig config;
  // A non-standard rate, so the transport must read the custom baud the program set on the line.
  config.cameraRate = 250000;
  Start(config);
  SetRate(250000);
  EXPECT_EQ(Exchange(kStart), kAckCompletion);
  EXPECT_EQ(camera_->Wire().front().rate, 250000);
}

TEST_F(PtyTransportTest, AnswerSentAtAnotherRateArrivesGarbled) {
  CameraConfig config;
  config.cmLoaderRunning = true;
  config.eraseTime = 100ms;
  Start(config);
  SetRate(115200);
  const Bytes download = {0x0B, 0x1C, 0x21, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x03, 0xE8};
  ASSERT_EQ(device_->Write(download.data(), 11), 11);
  ASSERT_TRUE(camera_->WaitForEvent("DOWNLOAD", 5s));
  // The erase delays the answer to DOWNLOAD. Moving the program to 9600 in that window makes the
  // answer go out at 115200. Exchange({}) writes nothing and only waits for the camera to go idle.
  SetRate(9600);  // before the ACK, which follows the erase
  EXPECT_THAT(Exchange({}), ::testing::Not(::testing::Contains(0xCC)));
}

TEST_F(PtyTransportTest, DeviceGoingAwayClosesTheMaster) {
  Start();
  Faults faults;
  // The camera hears 4 of the 8 bytes and then closes the master. The slave then reports a
  // negative BytesWaiting, and later writes fail with -1.
  faults.vanishAfterBytes = 4;
  camera_->SetFaults(faults);
  device_->Write(kStart.data(), 8);
  ASSERT_TRUE(WaitUntil([&] { return device_->BytesWaiting() < 0; }));
  EXPECT_EQ(camera_->WireBytes(Direction::kToCamera).size(), 4u);
  EXPECT_EQ(device_->Write(kStart.data(), 8), -1);
}

// A camera that stops reading leaves the rest in the line, so that a long enough write stops
// there with what the line took; once its faults change, it reads what was left, in order.
TEST_F(PtyTransportTest, ACameraThatStopsReadingLeavesTheRestInTheLine) {
  Start();
  Faults faults;
  faults.stopReadingAfterBytes = 5;
  camera_->SetFaults(faults);
  // 1 MiB with values i % 251, so that any loss or reordering of bytes shows up in the comparisons
  // below.
  Bytes image(1 << 20);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i % 251);
  // The write stops when the pty's queue is full, which is why taken lies strictly between 5 and
  // the image size.
  const int taken =
      device_->WriteWithin(image.data(), static_cast<int>(image.size()), std::chrono::seconds(1));
  ASSERT_GT(taken, 5);
  ASSERT_LT(taken, static_cast<int>(image.size()));
  EXPECT_EQ(camera_->WireBytes(Direction::kToCamera), Bytes(image.begin(), image.begin() + 5));
  EXPECT_EQ(camera_->ReadAllowance(), 0u);

  // Once the faults are cleared, the listener sees a nonzero allowance within its short
  // stopped-look interval. It then reads the bytes left in the line, in order.
  camera_->SetFaults({});
  EXPECT_EQ(camera_->ReadAllowance(), SIZE_MAX);
  ASSERT_TRUE(WaitUntil(
      [&] { return camera_->WireBytes(Direction::kToCamera).size() >= std::size_t(taken); }));
  EXPECT_EQ(camera_->WireBytes(Direction::kToCamera), Bytes(image.begin(), image.begin() + taken));
}

TEST_F(PtyTransportTest, LinkRemovedWithTheTransport) {
  Start();
  const auto link = transport_->LinkPath();
  EXPECT_EQ(link, folder_.Path() / "COM7");
  device_.reset();
  transport_.reset();
  // symlink_status inspects the link itself rather than its target, so a dangling link would still
  // count as existing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
}  // namespace camera_sim
