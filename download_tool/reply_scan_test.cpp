// The loader waits on a buffer filled before they start.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "download_tool/loader_waits.h"
#include "download_tool/rx_buffer.h"

namespace {

// Copies `bytes` into the buffer but makes only the first `count` of them count as received.
void Fill(TRunState& run, const std::vector<uint8_t>& bytes, int count) {
  std::copy(bytes.begin(), bytes.end(), run.RxBuffer);
  run.RxCount = count;
  run.RxWritePtr = run.RxBuffer + count;
}

void Fill(TRunState& run, const std::vector<uint8_t>& bytes) {
  Fill(run, bytes, static_cast<int>(bytes.size()));
}

struct ScanCase {
  std::vector<uint8_t> bytes;
  int expected;
};

// Each case holds the received bytes and the result LoaderWaitAck should return after one poll.
TEST(LoaderWaitAckTest, EarliestAckOrNakDecides) {
  // {0xCC, 0x00, 0xCC} gives 0xCC from its second and third bytes. {0x33, 0xCC, 0x00} gives -1
  // because no 0x00 comes before a 0x33 or 0xCC.
  const ScanCase cases[] = {
      {{0x00, 0xCC}, 0xCC},
      {{0x00, 0x33}, 0x33},
      {{0x00, 0x33, 0x00, 0xCC}, 0x33},
      {{0xCC, 0x00, 0xCC}, 0xCC},
      {{0x5A, 0x00, 0x00, 0x33}, 0x33},
      {{0xCC}, -1},
      {{0x00}, -1},
      {{0x33, 0xCC, 0x00}, -1},
  };
  for (const ScanCase& c : cases) {
    TRunState run;
    Fill(run, c.bytes);
    EXPECT_EQ(LoaderWaitAck(run, 1), c.expected) << ::testing::PrintToString(c.bytes);
  }
}

// A status reply is 0x00 0xCC 0x03 followed by the same byte twice. When the two bytes differ
// there is no match, and a later well-formed reply can still decide.
TEST(LoaderWaitStatusTest, StatusReplyGivesItsByte) {
  const ScanCase cases[] = {
      {{0x00, 0xCC, 0x03, 0x40, 0x40}, 0x40},
      {{0x00, 0xCC, 0x03, 0x44, 0x44}, 0x44},
      {{0x00, 0xCC, 0x03, 0x43, 0x43}, 0x43},
      {{0x00, 0xCC, 0x03, 0x40, 0x44}, -1},
      {{0x00, 0xCC, 0x03, 0x44, 0x40}, -1},
      {{0x00, 0xCC}, -1},
      {{0x11, 0x00, 0xCC, 0x03, 0x40, 0x40}, 0x40},
      {{0x00, 0xCC, 0x03, 0x40, 0x44, 0x00, 0xCC, 0x03, 0x41, 0x41}, 0x41},
  };
  for (const ScanCase& c : cases) {
    TRunState run;
    Fill(run, c.bytes);
    EXPECT_EQ(LoaderWaitStatus(run, 1), c.expected) << ::testing::PrintToString(c.bytes);
  }
}

TEST(RxScanTest, BytesBeyondTheCountAreNotSeen) {
  TRunState run;
  // With a count of 4, the status reply's last byte lies beyond RxCount, so the reply is
  // incomplete.
  Fill(run, {0x00, 0xCC, 0x03, 0x40, 0x40}, 4);
  EXPECT_EQ(LoaderWaitStatus(run, 1), -1);
  // A count of 1 leaves only the 0x00, without its 0xCC.
  Fill(run, {0x00, 0xCC}, 1);
  EXPECT_EQ(LoaderWaitAck(run, 1), -1);
}

TEST(RxScanTest, ClearedBufferShowsNothingOfEarlierReplies) {
  TRunState run;
  Fill(run, {0x00, 0xCC, 0x03, 0x40, 0x40});
  ClearRxBuffer(run);
  EXPECT_EQ(run.RxCount, 0);
  EXPECT_EQ(LoaderWaitAck(run, 1), -1);
  EXPECT_EQ(LoaderWaitStatus(run, 1), -1);
}

// Zero or negative polls return -1 without scanning, even though a matching reply is in the
// buffer.
TEST(RxScanTest, NoPollsMeansNoWait) {
  TRunState run;
  Fill(run, {0x00, 0xCC});
  EXPECT_EQ(LoaderWaitAck(run, 0), -1);
  EXPECT_EQ(LoaderWaitStatus(run, -5), -1);
}

TEST(RxScanTest, EachPollWithoutMatchPausesTwoMilliseconds) {
  TRunState run;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LoaderWaitAck(run, 50), -1);
  // 50 unmatched polls at 2 ms each take at least 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

// The pair in the last two bytes of a full buffer is still found, so the scan reaches the end of
// the buffer.
TEST(RxScanTest, FullBufferIsScannedToItsLastByte) {
  TRunState run;
  std::vector<uint8_t> bytes(kRxBufferSize, 0x11);
  bytes[kRxBufferSize - 2] = 0x00;
  bytes[kRxBufferSize - 1] = 0x33;
  Fill(run, bytes);
  EXPECT_EQ(LoaderWaitAck(run, 1), 0x33);
}

}  // namespace
