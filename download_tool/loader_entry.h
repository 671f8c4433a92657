// Reaching the boards' boot loaders.
#pragma once

#include "download_tool/run_state.h"

// Up to 2 PINGs, each with 300 polls for an ACK. 0xCC when one was acknowledged, else -1.
int LoaderPing(TRunState& run);

// Sends 81 01 04 AA AA FF, which starts the camera-module loader; awaits nothing.
void EnterCMLoader(TRunState& run);

// Brings the control board into its loader and the link to 115200. 0xCC when its loader already
// answered at 115200 (only tried when neither the DSP nor the camera-module image is selected);
// otherwise the result of the last baud request: 0, or -1 when the rate was refused.
int EnterMotorLoader(TRunState& run);
