#include "bench/download_case.h"

#include <exception>

#include "bench/sim_link.h"

namespace bench {

double LineSeconds(std::size_t bytes, int baud) {
  return static_cast<double>(bytes) * kBitsPerByte / baud;
}

double HeardByteMicros(const std::vector<camera_sim::WireByte>& wire, int baud) {
  const double limit = 4 * LineSeconds(1, baud) * 1e6;
  double sum = 0;
  int gaps = 0;
  const camera_sim::WireByte* previous = nullptr;
  for (const camera_sim::WireByte& byte : wire) {
    if (byte.direction != camera_sim::Direction::kToCamera) {
      previous = nullptr;
      continue;
    }
    if (previous != nullptr) {
      const double gap =
          std::chrono::duration<double, std::micro>(byte.time - previous->time).count();
      if (gap < limit) {
        sum += gap;
        ++gaps;
      }
    }
    previous = &byte;
  }
  return gaps > 0 ? sum / gaps : 0;
}

namespace {

std::string Failure(int result, const SimLink& link, bool landed) {
  if (result != 0) {
    std::string text = "returned " + std::to_string(result);
    for (const std::string& message : link.Messages()) text += ", \"" + message + "\"";
    return text;
  }
  return landed ? "" : "the camera does not hold the image";
}

}  // namespace

Measurement RunCase(const DownloadCase& c) {
  using Clock = std::chrono::steady_clock;
  Measurement m;
  m.name = c.name;
  m.paced = c.config.pace;
  m.fixedPauseSeconds = std::chrono::duration<double>(c.fixedPauses).count();
  try {
    SimLink link(c.config);
    const auto start = Clock::now();
    const int result = c.load(link.Run());
    m.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.toCamera = link.Camera().WireBytes(camera_sim::Direction::kToCamera).size();
    m.fromCamera = link.Camera().WireBytes(camera_sim::Direction::kFromCamera).size();
    m.heardByteMicros = c.config.pace ? HeardByteMicros(link.Camera().Wire(), kLinkBaud) : 0;
    m.failure = Failure(result, link, c.landed(link.Camera()));
  } catch (const std::exception& e) {
    m.failure = e.what();
  }
  m.lineSeconds = LineSeconds(m.toCamera + m.fromCamera, kLinkBaud);
  return m;
}

}  // namespace bench
