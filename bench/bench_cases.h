// The cases orvo_bench runs.
#pragma once

#include <vector>

#include "bench/download_case.h"

namespace bench {

// The DSP image (382 blocks) paced and unpaced and a 64 KiB camera-module image paced, each on a
// started link; a whole run with all three images through the click handler, paced; the
// updater's DSP update of a whole image at 115200 and at 9600, paced.
std::vector<DownloadCase> FullCases();

// A quick check of the same paths, paced: 8 DSP blocks and an 8-packet camera-module image on a
// started link, a click with that camera-module image alone, and the updater's DSP update of an
// image with 8 blocks of payload at 115200.
std::vector<DownloadCase> SmokeCases();

}  // namespace bench
