// One benchmark case: a download into the simulated camera over a pseudo-terminal, timed against
// the time its bytes need on the line and the pauses the program takes whatever the line does.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/camera_sim/camera.h"

namespace bench {

inline constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
inline constexpr int kLinkBaud = 115200;

// Seconds that the bytes on `wire` take on the line, each at the rate it was sent at, one after
// the other.
double LineSeconds(const std::vector<camera_sim::WireByte>& wire);

// How long the simulated line took per byte towards the camera at `baud`, over whole writes: the
// time from the first to the last byte of each of the program's writes, summed, divided by the
// number of byte steps in them; 0 when no write has two bytes.
double WriteByteMicros(const std::vector<camera_sim::WireByte>& wire, int baud);

// What a timed download gave.
struct Attempt {
  double wallSeconds = 0;
  int result = 0;  // 0 on success
};

struct DownloadCase {
  std::string name;
  camera_sim::CameraConfig config;  // config.pace: the camera paces both directions
  // Pauses the program takes whatever the line does: counted apart from the line time.
  std::chrono::milliseconds fixedPauses{0};
  // The rate whose bytes towards the camera the per-byte column measures.
  int measuredRate = kLinkBaud;
  // The download and its timing; the camera answers on COM1.
  std::function<Attempt()> run;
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
  double fixedPauseSeconds = 0;
  // The simulated line's time per byte towards the camera at the case's measured rate (0
  // unpaced).
  double writeByteMicros = 0;
  std::string failure;  // empty when the download succeeded and landed

  double Ratio() const { return wallSeconds / lineSeconds; }
  // Against what no download can avoid: the line and the fixed pauses.
  double RatioWithPauses() const { return wallSeconds / (lineSeconds + fixedPauseSeconds); }
};

// Runs the case with the camera at the far end of COM1 on a fresh temporary port map; every
// message box is recorded and closed at once.
Measurement RunCase(const DownloadCase& c);

}  // namespace bench
