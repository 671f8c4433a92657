// The run's percentage after a block or data packet, handed to the GUI thread in ProgressPercent.
#pragma once

#include "download_tool/run_state.h"

// `phase`: 0 DSP, 1 camera module, 2 control board; `share`: the phase's part of the run in
// percent; `done`: the index of the step just finished, of `total`. Returns 1.
int ShowProgress(TRunState& run, int phase, double share, int total, int done);
