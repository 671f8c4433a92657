// The far end of a pseudo-terminal playing a script: it waits for the program's bytes, then sends
// its reply in pieces, each after its own delay (split, late, noisy or foreign replies).
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "download_tool/test_support/bytes.h"
#include "testing/pty/pty_pair.h"

namespace download_test {

struct ReplyPiece {
  std::chrono::milliseconds delay;
  Bytes bytes;
};

class ScriptedFarEnd {
 public:
  // Waits (up to two seconds) for `expect` bytes from the program before it replies.
  ScriptedFarEnd(pty::PtyPair& far, std::size_t expect, std::vector<ReplyPiece> reply);
  ~ScriptedFarEnd();
  ScriptedFarEnd(const ScriptedFarEnd&) = delete;
  ScriptedFarEnd& operator=(const ScriptedFarEnd&) = delete;

  // What the program sent; waits until the script has run.
  Bytes Heard();

 private:
  Bytes heard_;
  std::thread thread_;
};

}  // namespace download_test
