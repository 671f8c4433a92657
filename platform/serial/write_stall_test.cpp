#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/serial/serial_device.h"
#include "testing/pty/pty_pair.h"

namespace serial {
namespace {

// The far end is there but takes nothing more: the write gives up instead of hanging.
TEST(WriteStall, AWriteThatMakesNoProgressEndsWithTheCountSoFar) {
  pty::PtyPair pair;
  auto device = OpenDevicePath(pair.SlavePath());
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> image(4 << 20, 0x5A);
  auto start = std::chrono::steady_clock::now();
  int written = device->Write(image.data(), static_cast<int>(image.size()));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(image.size()));
  EXPECT_GE(took, std::chrono::seconds(5));
  // The device is still there: once the far end reads, writing goes on.
  EXPECT_EQ(pair.Receive(static_cast<std::size_t>(written), std::chrono::seconds(5)).size(),
            static_cast<std::size_t>(written));
  const uint8_t tail[] = {0x81, 0xFF};
  EXPECT_EQ(device->Write(tail, 2), 2);
}

// A write with a time-out ends once the time-out has passed, although the far end keeps taking
// bytes slowly all the while.
TEST(WriteStall, AWriteWithATimeOutEndsWithTheCountSoFarWhenItHasPassed) {
  pty::PtyPair pair;
  auto device = OpenDevicePath(pair.SlavePath());
  ASSERT_NE(device, nullptr);
  std::atomic<bool> stop{false};
  std::thread slowReader([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop && std::chrono::steady_clock::now() < end) {
      pair.Receive(64, std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const std::vector<uint8_t> image(4 << 20, 0x5A);
  auto start = std::chrono::steady_clock::now();
  int written = device->WriteWithin(image.data(), static_cast<int>(image.size()),
                                    std::chrono::milliseconds(300));
  auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  slowReader.join();
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(image.size()));
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace serial
