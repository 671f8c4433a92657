// Pauses that process no events: Delay of the utility library and the system's millisecond
// Sleep (that of the Windows services' stand-in). Both also end every reply window (see
// reply_window.h): a program that pauses is not waiting for a reply.
#pragma once

#include <functional>

namespace cvi {

void Delay(double seconds);
void Sleep(unsigned long milliseconds);

enum class PauseKind { kDelay, kSleep };

struct Pause {
  PauseKind kind;
  double seconds;
};

// For tests: sees every pause before it is taken and returns whether it takes its time (false:
// it passes at once). An empty hook restores real pauses.
using PauseHook = std::function<bool(const Pause&)>;
void SetPauseHook(PauseHook hook);

}  // namespace cvi
