#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace serial
