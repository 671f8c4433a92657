/*
 * Checks ReplyWindows on its own, with made-up time points, so no clock or port is involved. It
 * covers the slice and end of a window, the cases that open no window or stop waiting, queued
 * writes, and the longer of two windows.
 */
#include "platform/cvi/reply_window.h"

#include <gtest/gtest.h>

namespace cvi {
namespace {

using namespace std::chrono_literals;
using Clock = ReplyWindows::Clock;

// Well past the clock's zero, where a closed window's end sits, so a zeroed window is already over
// at every time used here.
const Clock::time_point t0 = Clock::time_point() + 1h;
// 137 bytes of 10 bits at 9600 baud.
const Clock::duration kBlockAt9600 = std::chrono::nanoseconds(142708333);

TEST(ReplyWindows, APassWaitsOneFortiethOfTheWindowUpToItsEnd) {
  ReplyWindows windows;
  windows.Written(3, kBlockAt9600, true, t0);
  const Clock::time_point end = t0 + kBlockAt9600 + 250ms;
  EXPECT_EQ(windows.PassWaitEnd(t0), t0 + (end - t0) / 40);
  EXPECT_EQ(windows.PassWaitEnd(t0 + 100ms), t0 + 100ms + (end - t0) / 40);
  // Near the end, the slice is cut to the window's end.
  EXPECT_EQ(windows.PassWaitEnd(end - 1ms), end);
  EXPECT_EQ(windows.PassWaitEnd(end), std::nullopt);
}

TEST(ReplyWindows, APortWithoutReceiveCallbackOpensNoWindow) {
  ReplyWindows windows;
  windows.Written(3, kBlockAt9600, false, t0);
  EXPECT_EQ(windows.PassWaitEnd(t0), std::nullopt);
}

TEST(ReplyWindows, APassAfterOneThatDeliveredDoesNotWaitUntilTheNextWrite) {
  ReplyWindows windows;
  windows.Written(3, 1ms, true, t0);
  windows.PassEnded(true);
  EXPECT_EQ(windows.PassWaitEnd(t0 + 2ms), std::nullopt);
  windows.PassEnded(false);
  EXPECT_NE(windows.PassWaitEnd(t0 + 2ms), std::nullopt);
  windows.PassEnded(true);
  windows.Written(3, 1ms, true, t0 + 3ms);
  EXPECT_NE(windows.PassWaitEnd(t0 + 3ms), std::nullopt);
}

TEST(ReplyWindows, APauseClosesEveryWindowAndForgettingAPortClosesItsOwn) {
  ReplyWindows windows;
  windows.Written(3, 1ms, true, t0);
  windows.Written(4, 1ms, true, t0);
  windows.Forget(3);
  // Only port 4 remains: 1 ms of line time plus 250 ms, split into 40 slices.
  EXPECT_EQ(windows.PassWaitEnd(t0), t0 + Clock::duration(251ms) / 40);
  windows.Paused();
  EXPECT_EQ(windows.PassWaitEnd(t0), std::nullopt);
}

TEST(ReplyWindows, WritesQueueOnTheLine) {
  ReplyWindows windows;
  windows.Written(3, 100ms, true, t0);
  windows.Written(3, 100ms, true, t0 + 10ms);  // goes out after the first
  const Clock::time_point end = t0 + 200ms + 250ms;
  EXPECT_EQ(windows.PassWaitEnd(t0 + 10ms), t0 + 10ms + (end - (t0 + 10ms)) / 40);
  EXPECT_EQ(windows.PassWaitEnd(end - 1ms), end);
  // Once the line is free, a write starts at its own time.
  windows.Written(3, 100ms, true, t0 + 1s);
  // The window opened at t0+1s ends at t0+1s+100ms+250ms, so a pass 1 ms before that waits until
  // the end.
  EXPECT_EQ(windows.PassWaitEnd(t0 + 1s + 349ms), t0 + 1s + 350ms);
}

TEST(ReplyWindows, OfTwoPortsTheLongerWaitCounts) {
  ReplyWindows windows;
  windows.Written(3, 0ms, true, t0);
  windows.Written(4, kBlockAt9600, true, t0);
  // Port 3 alone would give 250ms/40, but port 4's longer slice wins.
  EXPECT_EQ(windows.PassWaitEnd(t0), t0 + (kBlockAt9600 + 250ms) / 40);
}

}  // namespace
}  // namespace cvi
