// For tests: what Sleep and CreateThread do, in place of the real pause and the real thread.
#pragma once

#include <functional>

#include "platform/win32/threads.h"

namespace win32 {

// Called in place of every Sleep, on the sleeping thread, with the pause asked for; it may sleep
// or return at once. An empty hook restores the real pause.
using SleepHook = std::function<void(DWORD milliseconds)>;
void SetSleepHook(SleepHook hook);

// Asked at each CreateThread with the thread's entry: true makes that creation fail (CreateThread
// returns null and nothing starts). An empty hook lets every creation go ahead.
using ThreadCreationHook = std::function<bool(LPTHREAD_START_ROUTINE start)>;
void SetThreadCreationHook(ThreadCreationHook hook);

}  // namespace win32
