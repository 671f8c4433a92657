// The DSP update of Orvo DSP FW Download as the technician makes it: the main panel connected on
// COM1 at a rate, the image chosen through Load FW, Download pressed, timed until its callback
// has returned.
#pragma once

#include <cstddef>

#include "bench/download_case.h"

namespace bench {

// The update of an image with `payloadBlocks` blocks of payload (the rest of the 382 go empty) at
// `baud`, the camera listening at that rate, paced.
DownloadCase UpdaterDspCase(int baud, std::size_t payloadBlocks);

}  // namespace bench
