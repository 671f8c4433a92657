// For tests: the pauses (win32::Sleep) of one thread taken by a hook, while every other thread
// pauses for real.
#pragma once

#include <functional>

#include "platform/win32/types.h"

namespace download_test {

// From now on `hook` runs in place of each pause of the calling thread; other threads pause for
// real. A thread still in a copy of the hook once another has been set never calls `hook`, so
// whatever `hook` holds may go as soon as the hook is removed (win32::SetSleepHook(nullptr)).
void TakeThisThreadsPauses(std::function<void(win32::DWORD milliseconds)> hook);

}  // namespace download_test
