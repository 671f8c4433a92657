#include "download_tool/test_support/scripted_far_end.h"

namespace download_test {

ScriptedFarEnd::ScriptedFarEnd(pty::PtyPair& far, std::size_t expect, std::vector<ReplyPiece> reply)
    : thread_([this, &far, expect, reply = std::move(reply)] {
        heard_ = far.Receive(expect, std::chrono::seconds(2));
        for (const ReplyPiece& piece : reply) {
          std::this_thread::sleep_for(piece.delay);
          far.Send(piece.bytes);
        }
      }) {}

ScriptedFarEnd::~ScriptedFarEnd() {
  if (thread_.joinable()) thread_.join();
}

Bytes ScriptedFarEnd::Heard() {
  if (thread_.joinable()) thread_.join();
  return heard_;
}

}  // namespace download_test
