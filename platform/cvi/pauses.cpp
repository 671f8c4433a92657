/*
 * Both pauses first close every reply window through PortReplyWindows, then take their time only
 * if no hook is installed or the installed hook agrees.
 */
#include "platform/cvi/pauses.h"

#include <chrono>
#include <thread>

#include "platform/cvi/com_port_events.h"
#include "platform/win32/threads.h"

namespace cvi {
namespace {

PauseHook installedHook;

// Whether the pause takes its time.
bool Announce(const Pause& pause) {
  PortReplyWindows().Paused();
  return !installedHook || installedHook(pause);
}

}  // namespace

void Delay(double seconds) {
  // NaN also fails seconds > 0, so like zero or a negative length it returns without sleeping.
  if (!Announce({PauseKind::kDelay, seconds}) || !(seconds > 0)) return;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Sleep(unsigned long milliseconds) {
  if (!Announce({PauseKind::kSleep, static_cast<double>(milliseconds) / 1000})) return;
  win32::Sleep(static_cast<win32::DWORD>(milliseconds));
}

void SetPauseHook(PauseHook hook) {
  installedHook = std::move(hook);
}

}  // namespace cvi
