// Loading one image into a board through its boot loader.
#pragma once

#include <cstdint>

#include "download_tool/run_state.h"

// `phase` 1 camera module, 2 control board (for ShowProgress); `length` above 0. Pause, connect,
// erase from 0x1000, erase status, the data packets each with its status, RESET. 0 when the image
// was written and RESET sent; -1 when a data packet failed ("Write Data Error !!"); -2 when the
// last of the status queries after a data packet was answered with the invalid-address status (no
// message; the caller may start over); -3 when the loader did not answer ("Stellaries Connection
// Error !!") or the erase failed ("Erase Flash Error !!").
int LoaderDownload(TRunState& run, int phase, const uint8_t* image, int length);
