// The GUI thread's turns while a download run lasts.
#pragma once

#include "download_tool/run_state.h"
#include "platform/vcl/std_controls.h"
#include "platform/win32/types.h"

inline constexpr win32::DWORD kRunTurnPauseMs = 2;

// While Downloading holds, every 2 ms: makes the baud change the download worker asks for (a
// refused rate goes back to it as -1, followed by the address-set broadcast and the box "ComPort
// Error !!"), shows a percentage waiting in ProgressPercent in `status`, and processes the
// window's pending messages.
void RunLoop(TRunState& run, vcl::TEdit& status);

// Shows the percentage waiting in ProgressPercent, if any, as "<n> %", and leaves none waiting.
void ShowWaitingPercent(TRunState& run, vcl::TEdit& status);
