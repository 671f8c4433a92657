// camera_sim --ports DIR --com N [--camera-rate R] [--generation 1|2] [--address A] [--pace]
// Plays the camera at the far end of DIR/COMN until Ctrl-C or SIGTERM, one line per event.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/pty_transport.h"

namespace {

constexpr const char* kUsage =
    "usage: camera_sim --ports DIR --com N [--camera-rate R] [--generation 1|2] [--address A] "
    "[--pace]\n";

struct Options {
  std::filesystem::path ports;
  int com = 0;
  camera_sim::CameraConfig config;
};

// Parses base 10 and needs the whole text to be the number, within low..high inclusive. A trailing
// "x" or an overflowing value fails.
std::optional<int> Number(const char* text, int low, int high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// Every flag except --pace takes the next argument. A missing value, an out-of-range number or an
// unknown flag, which leaves number empty, makes the whole parse fail.
std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--pace") {
      options.config.pace = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    std::optional<int> number;
    if (flag == "--ports") {
      options.ports = value;
      continue;
    } else if (flag == "--com") {
      number = Number(value, 1, 255);
      if (number) options.com = *number;
    } else if (flag == "--camera-rate") {
      number = Number(value, 50, 4000000);
      if (number) options.config.cameraRate = *number;
    } else if (flag == "--generation") {
      number = Number(value, 1, 2);
      if (number) options.config.generation = *number;
    } else if (flag == "--address") {
      number = Number(value, 0, 8);
      if (number) options.config.address = *number;
    }
    if (!number) return std::nullopt;
  }
  // com stays 0 unless --com gave a value in 1..255, so 0 means it was missing.
  if (options.ports.empty() || options.com == 0) return std::nullopt;
  return options;
}

// printed indexes the next event not yet printed. Each line shows seconds since start, to the
// millisecond.
void PrintEvents(const camera_sim::Camera& camera, std::size_t& printed,
                 camera_sim::Clock::time_point start) {
  for (const auto& event : camera.EventsSince(printed)) {
    const double seconds = std::chrono::duration<double>(event.time - start).count();
    std::printf("[%10.3f] %s\n", seconds, event.text.c_str());
    ++printed;
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = Parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    // Exit code 2 means bad arguments and 1 an exception.
    return 2;
  }
  sigset_t stops;
  sigemptyset(&stops);
  // SIGINT and SIGTERM are blocked so that they are taken by sigtimedwait below instead of ending
  // the process.
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);  // before any thread starts: they inherit it

  try {
    std::filesystem::create_directories(options->ports);
    const auto start = camera_sim::Clock::now();
    camera_sim::Camera camera(options->config);
    camera_sim::PtyTransport transport(camera, options->ports, options->com);
    std::printf("camera_sim: %s -> %s, camera rate %d, address %d, generation %d%s\n",
                transport.LinkPath().c_str(), transport.SlavePath().c_str(),
                options->config.cameraRate, options->config.address, options->config.generation,
                options->config.pace ? ", paced" : "");
    std::size_t printed = 0;
    const timespec tick{0, 50 * 1000 * 1000};
    while (sigtimedwait(&stops, nullptr, &tick) < 0) PrintEvents(camera, printed, start);
    // Events recorded after the last tick are flushed before the camera and transport are
    // destroyed.
    PrintEvents(camera, printed, start);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "camera_sim: %s\n", error.what());
    return 1;
  }
  return 0;
}
