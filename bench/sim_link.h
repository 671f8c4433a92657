// A download run's port (COM1) open at 115200 with the receive worker running, as the protocol
// code finds it once the link has been started; closed again at the end.
#pragma once

#include "download_tool/run_state.h"

namespace bench {

class SimLink {
 public:
  // Throws std::runtime_error when the port cannot be opened or the worker not started.
  SimLink();
  ~SimLink();
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  TRunState& Run() { return run_; }

 private:
  TRunState run_;
};

}  // namespace bench
