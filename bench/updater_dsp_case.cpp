/*
 * Builds a benchmark case that drives the DSP updater's own panel callbacks. The panel is loaded,
 * the image is written to a temporary file that a file-chooser hook hands to Load FW, and message
 * boxes are captured by a hook instead of being shown. Update connects, loads the file and times
 * only the Download callback. It then reads the pass LED, disconnects, discards the panel and
 * clears both hooks. The landed check compares the payload blocks sent with the simulated DSP
 * memory.
 */
#include "bench/updater_dsp_case.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "download_tool/test_support/image_files.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/callbacks.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"
#include "testing/pty/temp_folder.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr int kCom = 1;
// Every block the update writes, the probe's and the 382 of the payload, sleeps 10 ms twice.
constexpr std::chrono::milliseconds kBlockSleeps = (1 + static_cast<int>(kDspBlockCount)) * 20ms;
constexpr const char* kSuccessText = "Please unplug the power of product and reconnect it.\n";

// Header FF FF DD (sum 731), the payload's first blocks, version bytes; a file that ends after
// the payload when it is not whole.
std::shared_ptr<const Bytes> Image(std::size_t payloadBlocks) {
  // A whole image runs to the end of its version bytes, while a partial one stops right after its
  // last payload block. For example, 8 blocks give kDspPayloadOffset + 8 * kDspBlockSize bytes.
  const std::size_t payload = payloadBlocks * kDspBlockSize;
  Bytes image =
      download_test::Pattern(payloadBlocks == kDspBlockCount ? kDspVersionOffset + kDspVersionSize
                                                             : kDspPayloadOffset + payload,
                             4);
  // The header is zeroed first so that its byte sum, 731, comes only from the three bytes set
  // next.
  std::fill_n(image.begin(), kDspHeaderSize, 0);
  image[0] = 0xFF;
  image[1] = 0xFF;
  image[2] = 0xDD;
  return std::make_shared<const Bytes>(std::move(image));
}

// Delivers a commit event on the global panelHandle, as a button press would, so the panel must
// already be loaded.
int Commit(int (*callback)(int, int, int, void*, int, int), int control) {
  return callback(panelHandle, control, cvi::EVENT_COMMIT, nullptr, 0, 0);
}

Attempt Update(const Bytes& image, int baud) {
  // The results -2 and -3 separate runtime or panel setup failures from a failed download, which
  // gives -1.
  if (cvi::InitCVIRTEEx(0, nullptr, nullptr) == 0) return {0, -2};
  panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL);
  if (panelHandle < 0) return {0, -3};
  pty::TempFolder files;
  const std::string file = download_test::WriteImage(files.Path(), "dsp.bin", image);
  // Both hooks capture locals by reference, so they are cleared below, before those locals go out
  // of scope.
  gui::SetFileChooserHook([&](const gui::FileChooserRequest&) { return std::optional(file); });
  std::vector<std::string> shown;
  gui::SetMessageBoxHook([&](const gui::MessageBoxRequest& box) { shown.push_back(box.text); });

  cvi::SetCtrlVal(panelHandle, MAIN_RING_COMPORT, kCom);
  cvi::SetCtrlVal(panelHandle, MAIN_RING_BAUD, baud);
  cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 1);
  Commit(Connect, MAIN_TOGGLE_CONNECT);
  Commit(LoadFW_CB, MAIN_BTN_LOAD_FW);
  const auto start = std::chrono::steady_clock::now();
  Commit(FWDownload_CB, MAIN_BTN_DOWNLOAD);
  const auto end = std::chrono::steady_clock::now();
  int passLed = 0;
  cvi::GetCtrlVal(panelHandle, MAIN_LED_PASS, &passLed);

  cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 0);
  Commit(Connect, MAIN_TOGGLE_CONNECT);
  cvi::DiscardPanel(panelHandle);
  panelHandle = 0;
  gui::SetFileChooserHook(nullptr);
  gui::SetMessageBoxHook(nullptr);
  // Any message other than the single success text, including the success text shown twice, counts
  // as a failure even when the LED is lit.
  const bool succeeded = passLed == 1 && shown == std::vector<std::string>{kSuccessText};
  return {std::chrono::duration<double>(end - start).count(), succeeded ? 0 : -1};
}

}  // namespace

DownloadCase UpdaterDspCase(int baud, std::size_t payloadBlocks) {
  const auto image = Image(payloadBlocks);
  camera_sim::CameraConfig config;
  config.cameraRate = baud;
  config.pace = true;
  return {
      .name = "updater DSP, " + std::to_string(payloadBlocks) + " of 382, " + std::to_string(baud),
      .config = config,
      .fixedPauses = kBlockSleeps,
      .measuredRate = baud,
      .run = [image, baud] { return Update(*image, baud); },
      .landed =
          [image, payloadBlocks](const camera_sim::Camera& camera) {
            // Only the first payloadBlocks blocks are compared, so blocks that a partial image
            // never sends are not checked.
            const Bytes memory = camera.DspMemory();
            const auto payload = image->begin() + kDspPayloadOffset;
            return std::equal(payload, payload + payloadBlocks * kDspBlockSize,
                              memory.begin() + kDspFirstBlockAddress);
          }};
}

}  // namespace bench
