// The far end of a wire fixture's line playing a script: it waits for the program's bytes, then
// sends its reply in pieces, each after its own delay (split, late, noisy or foreign replies).
//
// It plays in step with the program, not with the clock. It hears what a write of the program put
// on the line before that write returns, and its delays pass in the pauses of the thread that
// made it (the thread that runs the program's wait in these tests): each of those pauses passes at
// once, when the pieces due by its end have reached the run's receive buffer. So a reply 800 ms
// late comes after 400 polls of 2 ms, however long the receive worker waited for a core.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "download_tool/run_state.h"
#include "download_tool/test_support/bytes.h"
#include "platform/win32/types.h"
#include "testing/pty/counted_line.h"
#include "testing/pty/pty_pair.h"

namespace download_test {

struct ReplyPiece {
  std::chrono::milliseconds delay;
  Bytes bytes;
};

// What a script plays on: the test's end of the line, the program's end counted, and the run
// whose receive worker reads the line.
struct ScriptedLine {
  pty::PtyPair& far;
  pty::LineCounts& counts;
  TRunState& run;
};

class ScriptedFarEnd {
 public:
  // Replies once it has heard `expect` bytes from the program; the bytes after those are left on
  // the line for the test.
  ScriptedFarEnd(ScriptedLine line, std::size_t expect, std::vector<ReplyPiece> reply);
  ~ScriptedFarEnd();
  ScriptedFarEnd(const ScriptedFarEnd&) = delete;
  ScriptedFarEnd& operator=(const ScriptedFarEnd&) = delete;

  // What it heard of the program's bytes, up to `expect`.
  Bytes Heard() const;

 private:
  void Hear();
  void Pause(win32::DWORD milliseconds);
  // Sends the pieces due by now; returns once they are in the receive buffer.
  void SendDue();

  const ScriptedLine line_;
  const std::size_t expect_;
  const std::vector<ReplyPiece> reply_;
  mutable std::mutex mutex_;
  Bytes heard_;
  std::size_t writtenHeard_;  // the line's count of written bytes up to which it has listened
  const std::size_t readBefore_;
  std::chrono::milliseconds sinceHeard_{0};  // of pauses, once it has heard all it expects
  std::size_t nextPiece_ = 0;
  std::chrono::milliseconds nextDue_{0};
  std::size_t sent_ = 0;
};

}  // namespace download_test
