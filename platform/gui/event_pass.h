// Event processing on the GUI thread, outside the message loop of a window library.
#pragma once

namespace gui {

// Handles every event that is waiting (input, redraws, timers, fd and awake callbacks) and
// returns at once when there is none.
void ProcessEvents();

// Waits for the next event, or at most `seconds`, and handles what has come.
void WaitForEvents(double seconds);

// Makes the wait in progress (or the next one) return after its current callback; callable from
// any thread.
void InterruptWait();

}  // namespace gui
