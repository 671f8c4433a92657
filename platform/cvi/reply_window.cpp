/*
 * Keeps one record per written port, holding when its line frees, when its reply window ends, and
 * its pass slice.
 */
#include "platform/cvi/reply_window.h"

#include <algorithm>

namespace cvi {

void ReplyWindows::Written(int port, Clock::duration lineTime, bool hasReceiveCallback,
                           Clock::time_point now) {
  Port& state = ports_[port];
  // Writes queue on the line. For example, a 100 ms write at t0 frees the line at t0+100ms, and a
  // second 100 ms write at t0+10ms starts then and frees it at t0+200ms.
  state.lineFree = std::max(state.lineFree, now) + lineTime;
  if (hasReceiveCallback) {
    state.windowEnd = state.lineFree + kReplyAllowance;
    // The slice is fixed at the write, so every later pass in this window waits the same length
    // until the end cuts it.
    state.slice = (state.windowEnd - now) / kPassesPerWindow;
  }
  lastPassDelivered_ = false;
}

void ReplyWindows::Forget(int port) {
  ports_.erase(port);
}

void ReplyWindows::Paused() {
  for (auto& [port, state] : ports_) state.windowEnd = {};
}

std::optional<ReplyWindows::Clock::time_point> ReplyWindows::PassWaitEnd(
    Clock::time_point now) const {
  if (lastPassDelivered_) return std::nullopt;
  std::optional<Clock::time_point> end;
  for (const auto& [port, state] : ports_) {
    if (state.windowEnd <= now) continue;
    const Clock::time_point portEnd = std::min(now + state.slice, state.windowEnd);
    if (!end || portEnd > *end) end = portEnd;
  }
  return end;
}

void ReplyWindows::PassEnded(bool deliveredCharacters) {
  lastPassDelivered_ = deliveredCharacters;
}

}  // namespace cvi
