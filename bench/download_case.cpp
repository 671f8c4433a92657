/*
 * Runs one benchmark case and summarises what the simulated camera recorded on its wire. RunCase
 * sets up a temporary port map, the camera, a pty transport on COM1 and a message recorder, and
 * only then calls the case's run. Once the run returns, it reads the wire log for byte counts,
 * line time and per-byte write pacing. It then folds the result code, the recorded messages and
 * the landed check into one failure text.
 */
#include "bench/download_case.h"

#include <exception>

#include "download_tool/test_support/message_recorder.h"
#include "testing/camera_sim/line.h"
#include "testing/camera_sim/pty_transport.h"
#include "testing/pty/temp_port_map.h"

namespace bench {

double LineSeconds(const std::vector<camera_sim::WireByte>& wire) {
  double seconds = 0;
  for (const camera_sim::WireByte& byte : wire) seconds += camera_sim::ByteSeconds(byte.rate);
  return seconds;
}

double WriteByteMicros(const std::vector<camera_sim::WireByte>& wire, int baud) {
  double span = 0;
  std::size_t steps = 0;
  const camera_sim::WireByte* first = nullptr;
  const camera_sim::WireByte* last = nullptr;
  std::size_t bytes = 0;
  // Closes the current write. A write of n bytes adds its first-to-last span and n - 1 steps; a
  // lone byte adds nothing because it has no span.
  const auto endWrite = [&] {
    if (bytes >= 2) {
      span += std::chrono::duration<double, std::micro>(last->time - first->time).count();
      steps += bytes - 1;
    }
    first = last = nullptr;
    bytes = 0;
  };
  for (const camera_sim::WireByte& byte : wire) {
    if (byte.direction != camera_sim::Direction::kToCamera || byte.rate != baud) continue;
    // A byte whose read value differs from the current write's first byte starts a new write. For
    // example, three bytes at 0, 87 and 174 us in one write give 174 us over 2 steps, which is 87
    // us per byte.
    if (first != nullptr && byte.read != first->read) endWrite();
    if (first == nullptr) first = &byte;
    last = &byte;
    ++bytes;
  }
  // Flushes the last write, which the loop never closes.
  endWrite();
  return steps > 0 ? span / static_cast<double>(steps) : 0;
}

namespace {

std::string Failure(const Attempt& attempt, const std::vector<std::string>& messages, bool landed) {
  // A nonzero result or any message box counts as a failure even when the images landed; each
  // message text is appended after the result.
  if (attempt.result != 0 || !messages.empty()) {
    std::string text = "returned " + std::to_string(attempt.result);
    for (const std::string& message : messages) text += ", \"" + message + "\"";
    return text;
  }
  return landed ? "" : "the camera does not hold the images";
}

}  // namespace

Measurement RunCase(const DownloadCase& c) {
  Measurement m;
  m.name = c.name;
  m.paced = c.config.pace;
  m.fixedPauseSeconds = std::chrono::duration<double>(c.fixedPauses).count();
  try {
    pty::TempPortMap portMap;
    camera_sim::Camera camera(c.config);
    camera_sim::PtyTransport transport(camera, portMap.Ports(), 1);
    download_test::MessageRecorder boxes;
    const Attempt attempt = c.run();
    m.wallSeconds = attempt.wallSeconds;
    const std::vector<camera_sim::WireByte> wire = camera.Wire();
    m.toCamera = camera.WireBytes(camera_sim::Direction::kToCamera).size();
    m.fromCamera = camera.WireBytes(camera_sim::Direction::kFromCamera).size();
    m.lineSeconds = LineSeconds(wire);
    m.writeByteMicros = c.config.pace ? WriteByteMicros(wire, c.measuredRate) : 0;
    m.failure = Failure(attempt, boxes.Texts(), c.landed(camera));
  } catch (const std::exception& e) {
    m.failure = e.what();
  }
  return m;
}

}  // namespace bench
