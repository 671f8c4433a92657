// The receive worker: every 2 ms it moves the bytes waiting at the port into the receive buffer,
// until the run's busy flag drops.
#pragma once

#include "download_tool/run_state.h"
#include "platform/win32/types.h"

// Returns 0 once Downloading is clear, after clearing ReceiveThreadRunning as its last step.
int ReceiveThread(TRunState& run);

// The same as a thread entry: `runState` is the TRunState.
win32::DWORD ReceiveThreadEntry(void* runState);
