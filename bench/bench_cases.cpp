#include "bench/bench_cases.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "bench/click_run.h"
#include "bench/pan_tilt_case.h"
#include "bench/sim_link.h"
#include "bench/updater_dsp_case.h"
#include "camera_link/dsp_image.h"
#include "download_tool/dsp_download.h"
#include "download_tool/loader_download.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr int kCameraModulePhase = 1;
constexpr std::size_t kLoaderPacketBytes = 76;
constexpr int kTechnicianRate = 9600;
// The pan/tilt update: a second-stage loader of 2 KiB, a motor image of 420 records (18 KiB as
// sent, 18 full blocks).
constexpr std::size_t kPanTiltLoaderBytes = 2048;
constexpr int kPanTiltRecords = 420;

// Pauses the program takes whatever the line does.
constexpr std::chrono::milliseconds kCommandPause = 2ms;  // before every VISCA command
constexpr std::chrono::milliseconds kBlockPause = 2ms;    // after every DSP block of the payload
// A baud change the worker asks for: the pause before the request, then its first 100 ms poll
// (the GUI thread serves the request within its 2 ms turn).
constexpr std::chrono::milliseconds kBaudChange = 100ms + 100ms;
constexpr std::chrono::milliseconds kLoaderPauses = 2000ms + 2000ms;  // settle, then erase
// The camera-module loader not yet running: both pings wait out their 300 scans of 2 ms.
constexpr std::chrono::milliseconds kUnansweredPings = 2 * 300 * 2ms;
// The probe's and every block's announce command, then the two version commands.
constexpr int kDspCommands = 1 + static_cast<int>(kDspBlockCount) + 2;
constexpr std::chrono::milliseconds kDspPhasePauses =
    kDspCommands * kCommandPause + static_cast<int>(kDspBlockCount) * kBlockPause;

Bytes Pattern(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + i / 251 + seed);
  return bytes;
}

// A DSP image with a complete payload: header bytes FF FF DD (sum 731), no version bytes.
std::shared_ptr<const Bytes> DspImage() {
  Bytes image = Pattern(kDspPayloadEnd, 0);
  std::fill_n(image.begin(), kDspHeaderSize, 0);
  image[0] = 0xFF;
  image[1] = 0xFF;
  image[2] = 0xDD;
  return std::make_shared<const Bytes>(std::move(image));
}

camera_sim::CameraConfig Config(bool paced, bool cmLoaderRunning) {
  camera_sim::CameraConfig config;
  config.cameraRate = kLinkBaud;
  config.cmLoaderRunning = cmLoaderRunning;
  config.pace = paced;
  return config;
}

// Times `load` on a link that the protocol code finds started.
std::function<Attempt()> OnTheLink(std::function<int(TRunState&)> load) {
  return [load] {
    SimLink link;
    const auto start = std::chrono::steady_clock::now();
    const int result = load(link.Run());
    return Attempt{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                   result};
  };
}

// The camera's DSP memory holds the first `blocks` blocks of the payload.
bool DspLanded(const camera_sim::Camera& camera, const Bytes& image, std::size_t blocks) {
  const Bytes memory = camera.DspMemory();
  const auto payload = image.begin() + kDspPayloadOffset;
  return std::equal(payload, payload + kDspBlockSize * blocks,
                    memory.begin() + kDspFirstBlockAddress);
}

bool FlashHolds(const Bytes& flash, const Bytes& image) {
  return flash.size() >= image.size() && std::equal(image.begin(), image.end(), flash.begin());
}

DownloadCase DspImageCase(bool paced) {
  const auto image = DspImage();
  return {.name = "DSP image, 382 blocks",
          .config = Config(paced, false),
          .fixedPauses = kDspPhasePauses,
          .run = OnTheLink([image](TRunState& run) {
            run.TotalBytes = static_cast<int>(kDspPayloadSize);
            return DSP_FW_Update(run, image->data(), static_cast<int>(image->size()));
          }),
          .landed = [image](const camera_sim::Camera& c) {
            return DspLanded(c, *image, kDspBlockCount);
          }};
}

DownloadCase DspBlocksCase(std::size_t blocks) {
  const auto image = DspImage();
  return {.name = "DSP blocks, " + std::to_string(blocks),
          .config = Config(true, false),
          .fixedPauses = static_cast<int>(blocks) * kCommandPause,
          .run = OnTheLink([image, blocks](TRunState& run) {
            const uint8_t* payload = image->data() + kDspPayloadOffset;
            for (std::size_t k = 0; k < blocks; ++k) {
              const int result = VSK3_FW_Update_Func_Ver3(
                  run, DspBlockAddress(k), payload + kDspBlockSize * k, kDspBlockSize);
              if (result != 0) return result;
            }
            return 0;
          }),
          .landed = [image, blocks](const camera_sim::Camera& c) {
            return DspLanded(c, *image, blocks);
          }};
}

DownloadCase CameraModuleCase(std::size_t size, const std::string& label) {
  const auto image = std::make_shared<const Bytes>(Pattern(size, 1));
  return {
      .name = "camera module, " + label,
      .config = Config(true, true),
      .fixedPauses = kLoaderPauses,
      .run = OnTheLink([image](TRunState& run) {
        const int length = static_cast<int>(image->size());
        run.TotalBytes = length;
        return LoaderDownload(run, kCameraModulePhase, image->data(), length);
      }),
      .landed = [image](const camera_sim::Camera& c) { return FlashHolds(c.CmFlash(), *image); }};
}

// The camera as the technician finds it: listening at the technician's rate, no loader running.
camera_sim::CameraConfig CameraAtTheBench() {
  camera_sim::CameraConfig config;
  config.cameraRate = kTechnicianRate;
  config.pace = true;
  return config;
}

// Click to "Ready" with all three images: link start (two baud changes, the start command), the
// DSP load, the camera-module load after its loader start, the address set, the control-board
// load after two more baud changes and its loader start.
DownloadCase WholeRunCase(std::size_t cameraModuleSize, std::size_t controlBoardSize,
                          const std::string& label) {
  const auto images = std::make_shared<const WholeRunImages>(
      WholeRunImages{.dsp = *DspImage(),
                     .cameraModule = Pattern(cameraModuleSize, 2),
                     .controlBoard = Pattern(controlBoardSize, 3)});
  return {.name = "whole run, " + label,
          .config = CameraAtTheBench(),
          .fixedPauses = 4 * kBaudChange + (kDspCommands + 4) * kCommandPause +
                         static_cast<int>(kDspBlockCount) * kBlockPause + kUnansweredPings +
                         2 * kLoaderPauses,
          .run = [images] { return ClickRun(*images, kTechnicianRate); },
          .landed =
              [images](const camera_sim::Camera& c) {
                return DspLanded(c, *images->dsp, kDspBlockCount) &&
                       FlashHolds(c.CmFlash(), *images->cameraModule) &&
                       FlashHolds(c.ControlFlash(), *images->controlBoard);
              }};
}

// Click to "Ready" with a camera-module image alone: link start, its loader start, the load, the
// address set.
DownloadCase CameraModuleRunCase(std::size_t size, const std::string& label) {
  const auto images =
      std::make_shared<const WholeRunImages>(WholeRunImages{.cameraModule = Pattern(size, 2)});
  return {.name = "click, camera module, " + label,
          .config = CameraAtTheBench(),
          .fixedPauses = 2 * kBaudChange + 3 * kCommandPause + kUnansweredPings + kLoaderPauses,
          .run = [images] { return ClickRun(*images, kTechnicianRate); },
          .landed =
              [images](const camera_sim::Camera& c) {
                return FlashHolds(c.CmFlash(), *images->cameraModule);
              }};
}

}  // namespace

std::vector<DownloadCase> FullCases() {
  return {DspImageCase(true),
          DspImageCase(false),
          CameraModuleCase(64 * 1024, "64 KiB"),
          WholeRunCase(64 * 1024, 64 * 1024, "3 images"),
          UpdaterDspCase(115200, kDspBlockCount),
          UpdaterDspCase(9600, kDspBlockCount),
          PanTiltCase(kPanTiltLoaderBytes, kPanTiltRecords, "18 KiB")};
}

std::vector<DownloadCase> SmokeCases() {
  constexpr std::size_t kSmokeUnits = 8;
  const std::string packets = std::to_string(kSmokeUnits) + " packets";
  return {DspBlocksCase(kSmokeUnits), CameraModuleCase(kSmokeUnits * kLoaderPacketBytes, packets),
          CameraModuleRunCase(kSmokeUnits * kLoaderPacketBytes, packets),
          UpdaterDspCase(115200, kSmokeUnits), PanTiltCase(300, kSmokeUnits * 3, "1 block")};
}

}  // namespace bench
