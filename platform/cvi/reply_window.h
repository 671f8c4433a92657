// How long an event pass waits when nothing is pending: the pass rule.
//
// A program here waits for a reply by running passes (ProcessSystemEvents) until its receive
// callback has seen the reply, or until a fixed number of passes has gone by: 50 for every wait of
// the updater. The time such a wait gives the far end is therefore the engine's to set, and two
// needs pull against each other:
//   - Every wait of 50 passes must leave the far end at least 250 ms to answer after the last
//     byte of the command has left the line, at any rate. The line time cannot be seen: a
//     pseudo-terminal, like a USB adapter's buffer, takes the bytes at once, and a block packet of
//     137 bytes still needs 143 ms on the line at 9600 baud.
//   - A pass with nothing coming must cost next to nothing: a DSP update runs three of them for
//     each of its 383 blocks, and a fixed 10 ms each would add 11 s to it.
// No fixed wait meets both. The rule:
//   1. Writing to a port that has a receive callback opens the port's reply window, which ends
//      kReplyAllowance after the written bytes have left the line (estimated from the port's
//      rate and framing, after whatever was still on the line).
//   2. A pass first runs what is pending and returns when that included a program callback.
//      Otherwise, while a reply window is open, it waits for events for one slice of that window,
//      1/kPassesPerWindow of it, and returns as soon as a program callback has run. So 40 of a
//      wait's 50 passes already cover the whole window; the rest is room for passes spent on the
//      way (an acknowledge before the completion, an answer in pieces, the passes of an earlier
//      wait that shares the budget).
//   3. A pass right after one that delivered characters does not wait: its caller has just had
//      them and is most likely done waiting (as after the announce's and the block's answers).
//      A write opens the next wait afresh.
//   4. A pause of the program (Delay, Sleep) closes every window: a program that pauses is not
//      waiting for a reply, since it could only see one at its next pass (as with the pass after
//      the percentage, which follows a pause).
// Outside an open window a pass returns at once.
#pragma once

#include <chrono>
#include <map>
#include <optional>

namespace cvi {

inline constexpr std::chrono::milliseconds kReplyAllowance{250};
inline constexpr int kPassesPerWindow = 40;

class ReplyWindows {
 public:
  using Clock = std::chrono::steady_clock;

  // `lineTime` is how long the written bytes need on the line.
  void Written(int port, Clock::duration lineTime, bool hasReceiveCallback, Clock::time_point now);
  // The port was closed or its receive callback removed.
  void Forget(int port);
  void Paused();
  // The moment until which a pass starting now may wait for events; nothing: it returns at once.
  std::optional<Clock::time_point> PassWaitEnd(Clock::time_point now) const;
  void PassEnded(bool deliveredCharacters);

 private:
  struct Port {
    Clock::time_point lineFree{};   // when the last written byte has left the line
    Clock::time_point windowEnd{};  // a reply can be due until then
    Clock::duration slice{};
  };
  std::map<int, Port> ports_;
  bool lastPassDelivered_ = false;
};

}  // namespace cvi
