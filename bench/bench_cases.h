// The cases orvo_bench runs.
#pragma once

#include <vector>

#include "bench/download_case.h"

namespace bench {

// The DSP image (382 blocks) paced and unpaced, and a 64 KiB camera-module image paced.
std::vector<DownloadCase> FullCases();

// A quick check of the same paths: 8 DSP blocks and an 8-packet camera-module image, paced.
std::vector<DownloadCase> SmokeCases();

}  // namespace bench
