// The download worker: loads the selected images into the camera in one run, DSP image first,
// then the camera-module image, then the control-board image.
#pragma once

#include "download_tool/run_state.h"

// Reports each failure in its own box ("Download Error !!" after an end code of -1), sets
// ProgressPercent to 100 after a run without failure, then clears Downloading and, as its last
// step, DownloadThreadRunning. Returns 0.
int DownloadThread(TRunState& run);

// The same as a thread entry: `runState` is the TRunState.
win32::DWORD DownloadThreadEntry(void* runState);
