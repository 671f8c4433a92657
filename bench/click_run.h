// A whole run as the technician makes it: the main window on COM1 at the rate the camera listens
// at, the images ticked and their paths in the edit boxes, a click on "DownLoad AP", timed until
// the click handler has returned with "Ready".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bench/download_case.h"

namespace bench {

struct WholeRunImages {
  // Each ticked when present.
  std::optional<std::vector<uint8_t>> dsp{};
  std::optional<std::vector<uint8_t>> cameraModule{};
  std::optional<std::vector<uint8_t>> controlBoard{};
};

// The result is 0 when the status field showed "100 %" before "Ready", -1 otherwise.
Attempt ClickRun(const WholeRunImages& images, int baud);

}  // namespace bench
