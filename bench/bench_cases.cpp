#include "bench/bench_cases.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "camera_link/dsp_image.h"
#include "download_tool/dsp_download.h"
#include "download_tool/loader_download.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr int kCameraModulePhase = 1;
constexpr std::size_t kLoaderPacketBytes = 76;
constexpr auto kLoaderFixedPauses = 2000ms + 2000ms;  // settle, then erase

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + i / 251);
  return bytes;
}

// A DSP image with a complete payload: header bytes FF FF DD (sum 731), no version bytes.
std::shared_ptr<const Bytes> DspImage() {
  Bytes image = Pattern(kDspPayloadEnd);
  std::fill_n(image.begin(), kDspHeaderSize, 0);
  image[0] = 0xFF;
  image[1] = 0xFF;
  image[2] = 0xDD;
  return std::make_shared<const Bytes>(std::move(image));
}

camera_sim::CameraConfig Config(bool paced, bool cmLoaderRunning) {
  camera_sim::CameraConfig config;
  config.cameraRate = 115200;
  config.cmLoaderRunning = cmLoaderRunning;
  config.pace = paced;
  return config;
}

// The camera's DSP memory holds the first `blocks` blocks of the payload.
std::function<bool(const camera_sim::Camera&)> DspLanded(std::shared_ptr<const Bytes> image,
                                                         std::size_t blocks) {
  return [image, blocks](const camera_sim::Camera& camera) {
    const Bytes memory = camera.DspMemory();
    const auto payload = image->begin() + kDspPayloadOffset;
    return std::equal(payload, payload + kDspBlockSize * blocks,
                      memory.begin() + kDspFirstBlockAddress);
  };
}

DownloadCase DspImageCase(bool paced) {
  const auto image = DspImage();
  return {.name = "DSP image, 382 blocks",
          .config = Config(paced, false),
          .load =
              [image](TRunState& run) {
                run.TotalBytes = static_cast<int>(kDspPayloadSize);
                return DSP_FW_Update(run, image->data(), static_cast<int>(image->size()));
              },
          .landed = DspLanded(image, kDspBlockCount)};
}

DownloadCase DspBlocksCase(std::size_t blocks) {
  const auto image = DspImage();
  return {.name = "DSP blocks, " + std::to_string(blocks),
          .config = Config(true, false),
          .load =
              [image, blocks](TRunState& run) {
                const uint8_t* payload = image->data() + kDspPayloadOffset;
                for (std::size_t k = 0; k < blocks; ++k) {
                  const int result = VSK3_FW_Update_Func_Ver3(
                      run, DspBlockAddress(k), payload + kDspBlockSize * k, kDspBlockSize);
                  if (result != 0) return result;
                }
                return 0;
              },
          .landed = DspLanded(image, blocks)};
}

DownloadCase CameraModuleCase(std::size_t size, const std::string& label) {
  const auto image = std::make_shared<const Bytes>(Pattern(size));
  return {.name = "camera module, " + label,
          .config = Config(true, true),
          .fixedPauses = kLoaderFixedPauses,
          .load =
              [image](TRunState& run) {
                const int length = static_cast<int>(image->size());
                run.TotalBytes = length;
                return LoaderDownload(run, kCameraModulePhase, image->data(), length);
              },
          .landed =
              [image](const camera_sim::Camera& camera) {
                const Bytes flash = camera.CmFlash();
                return flash.size() >= image->size() &&
                       std::equal(image->begin(), image->end(), flash.begin());
              }};
}

}  // namespace

std::vector<DownloadCase> FullCases() {
  return {DspImageCase(true), DspImageCase(false), CameraModuleCase(64 * 1024, "64 KiB")};
}

std::vector<DownloadCase> SmokeCases() {
  constexpr std::size_t kSmokeUnits = 8;
  return {DspBlocksCase(kSmokeUnits), CameraModuleCase(kSmokeUnits * kLoaderPacketBytes,
                                                       std::to_string(kSmokeUnits) + " packets")};
}

}  // namespace bench
