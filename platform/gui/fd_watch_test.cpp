/*
 * Tests the descriptor watch against a real pipe: each test gets a fresh pipe, writes to the write
 * end, then drives FLTK's event loop and counts which callback ran and how often.
 */
#include "platform/gui/fd_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/gui/event_pass.h"
#include "platform/gui/gui_thread.h"

namespace gui {
namespace {

class FdWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BecomeGuiThread();
    ASSERT_EQ(pipe(fds_), 0);
  }
  void TearDown() override {
    UnwatchFd(fds_[0]);
    close(fds_[0]);
    // CloseWriter may already have closed the write end and marked it -1.
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    close(fds_[1]);
    fds_[1] = -1;
  }

  int fds_[2] = {-1, -1};
};

TEST_F(FdWatchTest, CallsBackOnTheGuiThreadWhenBytesArrive) {
  std::string received;
  int calls = 0;
  WatchFd(fds_[0], [&] {
    ++calls;
    char buffer[16];
    const ssize_t n = read(fds_[0], buffer, sizeof buffer);
    if (n > 0) received.append(buffer, n);
  });
  ProcessEvents();
  // Nothing has been written yet, so a pass with no pending bytes must not call back.
  EXPECT_EQ(calls, 0);

  Send("\x90\x41\xFF");
  WaitForEvents(0.5);
  // The bytes come through unchanged, including ones outside the ASCII range.
  EXPECT_EQ(received, "\x90\x41\xFF");
  EXPECT_EQ(calls, 1);
}

TEST_F(FdWatchTest, CallbackMayEndItsOwnWatchWhenTheFarEndCloses) {
  int calls = 0;
  WatchFd(fds_[0], [&] {
    ++calls;
    char buffer[16];
    if (read(fds_[0], buffer, sizeof buffer) <= 0) UnwatchFd(fds_[0]);
  });
  CloseWriter();
  WaitForEvents(0.5);
  // A closed pipe stays readable, so these extra passes would raise the count past one if the
  // callback had not ended its own watch.
  ProcessEvents();
  ProcessEvents();
  EXPECT_EQ(calls, 1);
}

TEST_F(FdWatchTest, NewWatchReplacesTheOld) {
  std::string who;
  auto drain = [this] {
    char buffer[16];
    // Reads the byte so the pipe does not stay readable after the callback.
    [[maybe_unused]] ssize_t n = read(fds_[0], buffer, sizeof buffer);
  };
  WatchFd(fds_[0], [&] {
    who += "old";
    drain();
  });
  WatchFd(fds_[0], [&] {
    who += "new";
    drain();
  });
  Send("x");
  WaitForEvents(0.5);
  // Only the second callback ran; the first was replaced before any byte arrived.
  EXPECT_EQ(who, "new");
}

TEST_F(FdWatchTest, UnwatchedFdIsNoLongerCalledBack) {
  int calls = 0;
  WatchFd(fds_[0], [&] { ++calls; });
  UnwatchFd(fds_[0]);
  Send("x");
  // A short wait is enough, since no callback is expected at all.
  WaitForEvents(0.05);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace gui
