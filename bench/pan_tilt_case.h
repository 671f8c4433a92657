// The updater's pan/tilt motor update as a benchmark case: the real Connect and Update callbacks
// on the program's panels (loaded, not shown), the camera connected at 9600, the update at 19200.
#pragma once

#include <cstddef>
#include <string>

#include "bench/download_case.h"

namespace bench {

// A second-stage loader of `loaderSize` bytes and a motor image of `records` data records (CR LF
// line ends, sent as LF), both directions paced. Needs a display for the panels.
DownloadCase PanTiltCase(std::size_t loaderSize, int records, const std::string& label);

}  // namespace bench
