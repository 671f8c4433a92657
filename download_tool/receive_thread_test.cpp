/*
 * Tests the receive worker against a pseudo-terminal pair on port 2. Bytes are sent from the far
 * end, and the tests wait for RxCount to reach a given value.
 */
#include "download_tool/receive_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <vector>

#include "download_tool/rx_buffer.h"
#include "download_tool/test_support/run_fixture.h"
#include "testing/pty/pty_pair.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Received(TRunState& run) {
  std::lock_guard lock(run.RxLock);
  // Checks the rule that RxWritePtr always equals RxBuffer + RxCount.
  EXPECT_EQ(run.RxWritePtr, run.RxBuffer + run.RxCount);
  return {run.RxBuffer, run.RxBuffer + run.RxCount};
}

std::vector<uint8_t> Counting(std::size_t size, uint8_t from) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), from);
  return bytes;
}

class ReceiveThreadTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    far = std::make_unique<pty::PtyPair>(Ports(), 2);
    ASSERT_TRUE(OpenPort(2, 115200));
  }
  void TearDown() override {
    // The run's port is torn down before its far end is dropped.
    RunFixture::TearDown();
    far.reset();
  }
  bool ReceivedCountIs(int count) {
    return WaitUntil([&] {
      std::lock_guard lock(run.RxLock);
      return run.RxCount == count;
    });
  }
  std::unique_ptr<pty::PtyPair> far;
};

TEST_F(ReceiveThreadTest, BytesArriveInOrderUntilTheRunEnds) {
  StartReceiver();
  const std::vector<uint8_t> first = {0x90, 0x41, 0xFF};
  const std::vector<uint8_t> second = {0x90, 0x51, 0xFF};
  far->Send(first);
  ASSERT_TRUE(ReceivedCountIs(3));
  far->Send(second);
  ASSERT_TRUE(ReceivedCountIs(6));
  EXPECT_EQ(Received(run), (std::vector<uint8_t>{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF}));

  StopReceiver();
  far->Send(first);
  // After StopReceiver, nothing moves the new bytes, so the count stays at 6.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Received(run).size(), 6u);
}

TEST_F(ReceiveThreadTest, BytesQueuedAtTheClearComeAfterIt) {
  // The buffer is given 10 stale bytes, and two more bytes are left in the port queue before the
  // clear.
  std::fill(std::begin(run.RxBuffer), std::end(run.RxBuffer), uint8_t{0xEE});
  run.RxCount = 10;
  run.RxWritePtr = run.RxBuffer + 10;
  far->Send(std::vector<uint8_t>{0x00, 0xCC});
  std::this_thread::sleep_for(20ms);
  // The receiver has not started yet, so the clear leaves the two queued bytes at the port.
  ClearRxBuffer(run);
  EXPECT_TRUE(Received(run).empty());
  // The receiver's first transfer brings in only the queued bytes, at position 0.
  StartReceiver();
  ASSERT_TRUE(ReceivedCountIs(2));
  EXPECT_EQ(Received(run), (std::vector<uint8_t>{0x00, 0xCC}));
}

// Sends 1500 bytes into a 1024-byte buffer. The buffer stops at 1024, and after the clear the
// remaining 476 arrive from the start.
TEST_F(ReceiveThreadTest, AFullBufferStopsAtItsSizeAndTheRestWaitsForTheNextClear) {
  const std::vector<uint8_t> bytes = Counting(1500, 0);
  StartReceiver();
  far->Send(bytes);
  ASSERT_TRUE(ReceivedCountIs(kRxBufferSize));
  // The 30 ms pause shows that nothing more is written once the buffer is full.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(Received(run), std::vector<uint8_t>(bytes.begin(), bytes.begin() + kRxBufferSize));

  ClearRxBuffer(run);
  ASSERT_TRUE(ReceivedCountIs(1500 - kRxBufferSize));
  EXPECT_EQ(Received(run), std::vector<uint8_t>(bytes.begin() + kRxBufferSize, bytes.end()));
}

}  // namespace
}  // namespace download_test
