// For tests: whether what the far end of the line sent has reached the run's receive buffer.
#pragma once

#include <cstddef>

#include "download_tool/run_state.h"

namespace download_test {

// Whether the receive worker has read the `sent` bytes off the line (it read `read`), or can read
// no more of them: the buffer is full until the next clear, or no receive worker runs.
bool InRxBuffer(TRunState& run, std::size_t read, std::size_t sent);

}  // namespace download_test
