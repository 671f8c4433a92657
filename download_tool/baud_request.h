// The download worker's side of the baud-change handshake; the GUI thread makes the change.
#pragma once

#include <atomic>

// Posts `baud` in `cell` 100 ms after the call and looks every 100 ms until the GUI thread has
// served it. 0 when the rate is in force, -1 when the port refused it.
int RequestBaudRate(int baud, std::atomic<int>& cell);
