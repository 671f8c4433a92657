/*
 * Exercises the in-process port against the camera model: exchanges at the device's rate, garbling
 * after a rate change, refused rates, short and failed writes, a vanishing device, exclusivity,
 * COM-number registration, and reading while another thread writes. ReadAll waits for the camera
 * to go idle before taking what is queued, so each expectation sees every answer the camera had to
 * give.
 */
#include "testing/camera_sim/in_process_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/serial/test_device_seam.h"
#include "testing/camera_sim/test_commands.h"

namespace camera_sim {
namespace {

using ::testing::ElementsAre;
using ::testing::Not;
using Bytes = std::vector<uint8_t>;

serial::LineSettings At(int baud) {
  serial::LineSettings settings;
  settings.baud = baud;
  return settings;
}

int Write(serial::Device& device, const Bytes& bytes) {
  return device.Write(bytes.data(), static_cast<int>(bytes.size()));
}

// BytesWaiting and Read return -1 on a dead line; clamping both to 0 makes ReadAll yield an empty
// result instead.
Bytes ReadAll(serial::Device& device, Camera& camera) {
  camera.WaitUntilIdle(std::chrono::seconds(5));
  Bytes bytes(static_cast<std::size_t>(std::max(device.BytesWaiting(), 0)));
  bytes.resize(static_cast<std::size_t>(
      std::max(device.Read(bytes.data(), static_cast<int>(bytes.size())), 0)));
  return bytes;
}

TEST(InProcessPort, CarriesAnExchangeAtTheDevicesRate) {
  Camera camera;
  InProcessPort port(camera);
  auto device = port.Open();
  ASSERT_TRUE(device);
  // The line starts at 9600, where the start command's two answers arrive intact. The announce is
  // then sent only after the device has moved to 115200, the rate the camera answers at from then
  // on.
  EXPECT_EQ(Write(*device, kStart), 8);
  EXPECT_THAT(ReadAll(*device, camera), ElementsAre(0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF));
  ASSERT_TRUE(device->SetSettings(At(115200)));
  Write(*device, {0x81, 0x01, 0x04, 0x99, 0xAB, 0xFF});
  EXPECT_THAT(ReadAll(*device, camera), ElementsAre(0x90, 0x50, 0x01, 0xFF));
}

TEST(InProcessPort, AnswerAtAnotherRateArrivesGarbled) {
  CameraConfig config;
  config.cmLoaderRunning = true;
  config.eraseTime = std::chrono::milliseconds(100);
  Camera camera(config);
  InProcessPort port(camera);
  auto device = port.Open();
  ASSERT_TRUE(device->SetSettings(At(115200)));
  Write(*device, {0x0B, 0x1C, 0x21, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x03, 0xE8});
  // The ACK comes only after the 100 ms erase, so by then the device listens at 9600 and the ACK
  // passes through the Garbler. The test expects no 0xCC among the bytes read, while the recorded
  // event shows the command itself was still taken.
  ASSERT_TRUE(device->SetSettings(At(9600)));  // before the ACK, which follows the erase
  EXPECT_THAT(ReadAll(*device, camera), Not(::testing::Contains(0xCC)));
  EXPECT_TRUE(camera.WaitForEvent("DOWNLOAD 0x00001000 size 1000", std::chrono::seconds(0)));
}

TEST(InProcessPort, RefusedRateLeavesTheLineAsItWas) {
  Camera camera;
  DeviceFaults faults;
  faults.refusedRates = {115200};
  InProcessPort port(camera, faults);
  auto device = port.Open();
  EXPECT_FALSE(device->SetSettings(At(115200)));
  EXPECT_TRUE(device->SetSettings(At(19200)));
  serial::LineSettings settings;
  ASSERT_TRUE(device->GetSettings(settings));
  EXPECT_EQ(settings.baud, 19200);
}

TEST(InProcessPort, ShortAndFailedWrites) {
  Camera camera;
  DeviceFaults faults;
  faults.shortWrite = 2;
  faults.failedWrite = 3;
  InProcessPort port(camera, faults);
  auto device = port.Open();
  EXPECT_EQ(Write(*device, kStart), 8);
  // shortWrite = 2 passes 4 of 8 bytes, and failedWrite = 3 passes none, so 8 + 4 + 0 + 8 = 20
  // bytes reach the camera.
  EXPECT_EQ(Write(*device, kStart), 4);
  EXPECT_EQ(Write(*device, kStart), -1);
  EXPECT_EQ(Write(*device, kStart), 8);
  EXPECT_EQ(camera.WireBytes(Direction::kToCamera).size(), 20u);
}

TEST(InProcessPort, DeviceVanishesMidWrite) {
  Camera camera;
  Faults faults;
  faults.vanishAfterBytes = 5;
  camera.SetFaults(faults);
  InProcessPort port(camera);
  auto device = port.Open();
  // With vanishAfterBytes = 5, the first 8-byte write reports 5 taken. From then on every call on
  // the device fails.
  EXPECT_EQ(Write(*device, kStart), 5);
  EXPECT_EQ(Write(*device, kStart), -1);
  EXPECT_EQ(device->BytesWaiting(), -1);
  uint8_t byte;
  EXPECT_EQ(device->Read(&byte, 1), -1);
  serial::LineSettings settings;
  EXPECT_FALSE(device->GetSettings(settings));
}

TEST(InProcessPort, OneDeviceAtATimeAndSettingsKept) {
  Camera camera;
  InProcessPort port(camera);
  auto first = port.Open();
  EXPECT_FALSE(port.Open());
  first->SetSettings(At(115200));
  // Releasing the first device clears deviceOpen, while the line keeps the 115200 it was set to.
  first.reset();
  auto second = port.Open();
  ASSERT_TRUE(second);
  serial::LineSettings settings;
  ASSERT_TRUE(second->GetSettings(settings));
  EXPECT_EQ(settings.baud, 115200);
}

TEST(InProcessPort, OpensBehindAComNumber) {
  Camera camera;
  {
    InProcessPort port(camera);
    port.InstallAs(42);
    auto device = serial::OpenComPort(42);
    ASSERT_TRUE(device);
    EXPECT_FALSE(serial::OpenComPort(42));  // exclusive
    EXPECT_EQ(Write(*device, kStart), 8);
    EXPECT_THAT(ReadAll(*device, camera), ElementsAre(0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF));
  }
  // Leaving the scope ran the port's destructor, which removed the test device behind COM42.
  serial::DeviceFactory factory;
  EXPECT_FALSE(serial::FindTestDevice(42, factory));
}

TEST(InProcessPort, ReadsWhileAnotherThreadWrites) {
  CameraConfig config;
  config.cmLoaderRunning = true;
  Camera camera(config);
  InProcessPort port(camera);
  auto device = port.Open();
  device->SetSettings(At(115200));
  // The 200 three-byte writes run concurrently with the reads below, so the device's lock and its
  // write mutex are both under contention.
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) Write(*device, {0x03, 0x20, 0x20});
  });
  std::size_t acks = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  // The test expects two answer bytes per write, 400 in all; the 5-second deadline keeps a lost
  // byte from hanging the loop.
  while (acks < 400 && Clock::now() < deadline) {
    uint8_t chunk[64];
    const int n = device->Read(chunk, sizeof chunk);
    acks += static_cast<std::size_t>(std::max(n, 0));
  }
  writer.join();
  EXPECT_EQ(acks, 400u);
}

}  // namespace
}  // namespace camera_sim
