/*
 * Plays a scripted reply in step with the program. Hear runs in the writing thread after each
 * write and reads the program's bytes up to `expect`. Pause runs in place of this thread's sleeps
 * and, once everything is heard, adds each pause to sinceHeard_. Both call SendDue, which sends
 * every piece whose cumulative delay has passed and waits until the receive worker holds it.
 */
#include "download_tool/test_support/scripted_far_end.h"

#include <gtest/gtest.h>

#include "download_tool/test_support/own_pauses.h"
#include "download_tool/test_support/run_fixture.h"
#include "download_tool/test_support/rx_arrival.h"
#include "platform/win32/threads_test_seam.h"

namespace download_test {

namespace {

constexpr std::chrono::seconds kPatience{5};

}  // namespace

ScriptedFarEnd::ScriptedFarEnd(ScriptedLine line, std::size_t expect, std::vector<ReplyPiece> reply)
    : line_(line),
      expect_(expect),
      reply_(std::move(reply)),
      writtenHeard_(line.counts.written),
      readBefore_(line.counts.read) {
  if (!reply_.empty()) nextDue_ = reply_.front().delay;
  line_.counts.afterWrite = [this](const std::function<int()>&) { Hear(); };
  TakeThisThreadsPauses([this](win32::DWORD milliseconds) { Pause(milliseconds); });
}

ScriptedFarEnd::~ScriptedFarEnd() {
  win32::SetSleepHook(nullptr);
  line_.counts.afterWrite = nullptr;
}

Bytes ScriptedFarEnd::Heard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

void ScriptedFarEnd::Hear() {
  {
    std::lock_guard lock(mutex_);
    const std::size_t written = line_.counts.written;
    // For example, with expect 10, 6 heard and 7 new bytes written, 4 are read and 3 stay on the
    // line for the test. writtenHeard_ still advances past all 7, so they are never heard later.
    const std::size_t wanted = std::min(expect_ - heard_.size(), written - writtenHeard_);
    writtenHeard_ = written;
    if (wanted == 0) return;
    const Bytes got = line_.far.Receive(wanted, kPatience);
    EXPECT_EQ(got.size(), wanted) << "the program's bytes did not come through the line";
    heard_.insert(heard_.end(), got.begin(), got.end());
    if (heard_.size() < expect_) return;
  }
  // SendDue is called after the lock is released because it takes mutex_ itself.
  SendDue();
}

void ScriptedFarEnd::Pause(win32::DWORD milliseconds) {
  {
    std::lock_guard lock(mutex_);
    if (heard_.size() < expect_) return;
    // Pauses taken before everything is heard do not count toward any delay.
    sinceHeard_ += std::chrono::milliseconds(milliseconds);
  }
  SendDue();
}

void ScriptedFarEnd::SendDue() {
  std::lock_guard lock(mutex_);
  while (nextPiece_ < reply_.size() && nextDue_ <= sinceHeard_) {
    const Bytes& bytes = reply_[nextPiece_].bytes;
    line_.far.Send(bytes);
    sent_ += bytes.size();
    // Delays add up. With delays of 0 and 800 ms, the second piece goes out once 800 ms of pauses
    // have passed, which is after 400 pauses of 2 ms.
    if (++nextPiece_ < reply_.size()) nextDue_ += reply_[nextPiece_].delay;
  }
  // Compares the bytes read since construction with the total sent, waiting at most kPatience of
  // real time.
  EXPECT_TRUE(WaitUntil(
      [this] { return InRxBuffer(line_.run, line_.counts.read - readBefore_, sent_); }, kPatience))
      << "the receive worker did not take the reply";
}

}  // namespace download_test
