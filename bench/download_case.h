// One benchmark case: a download into the simulated camera, timed against the time its bytes need
// on the line.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "download_tool/run_state.h"
#include "testing/camera_sim/camera.h"

namespace bench {

inline constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

// Seconds that `bytes` take on the line at `baud`.
double LineSeconds(std::size_t bytes, int baud);

// Mean gap between consecutive bytes to the camera that follow each other within four byte times
// at `baud` (the bytes of one write); 0 when there are none.
double HeardByteMicros(const std::vector<camera_sim::WireByte>& wire, int baud);

struct DownloadCase {
  std::string name;
  camera_sim::CameraConfig config;  // config.pace: the camera paces both directions
  // Pauses the protocol takes whatever the line does; shown apart from the rest of the overhead.
  std::chrono::milliseconds fixedPauses{0};
  // The download on the open link; 0 on success.
  std::function<int(TRunState&)> load;
  // Whether the camera now holds what was sent.
  std::function<bool(const camera_sim::Camera&)> landed;
};

struct Measurement {
  std::string name;
  bool paced = false;
  double wallSeconds = 0;
  std::size_t toCamera = 0;    // bytes on the wire from the program
  std::size_t fromCamera = 0;  // bytes on the wire from the camera
  double lineSeconds = 0;      // both directions, one after the other
  // Mean time between two bytes of one write as the camera heard them: what the simulated line
  // took per byte towards the camera (0 unpaced).
  double heardByteMicros = 0;
  double fixedPauseSeconds = 0;
  std::string failure;  // empty when the download succeeded and landed

  double Ratio() const { return wallSeconds / lineSeconds; }
  double RatioWithoutPauses() const { return (wallSeconds - fixedPauseSeconds) / lineSeconds; }
};

// Runs the case on a fresh link at 115200.
Measurement RunCase(const DownloadCase& c);

}  // namespace bench
