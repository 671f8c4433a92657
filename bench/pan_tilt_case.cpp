#include "bench/pan_tilt_case.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/motor_image.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "testing/pty/temp_folder.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr int kCom = 1;
constexpr int kConnectRate = 9600;
constexpr int kLoaderRate = 19200;  // the controller's loader
constexpr char kLoaderName[] = "Tavrin_QLD.bin";
constexpr std::size_t kImageBlock = 1024;

// The pauses an update takes whatever the line does: 1 s before and after it, 1 s before the
// image, 0.1 s after each full block of it, and the first pass of each wait, which the program
// always takes whole (a pause runs no events, so no answer can end it early): 0.2 s of the echo
// wait, 1 s of the prompt wait and 1 s of the success wait.
std::chrono::milliseconds UpdatePauses(std::size_t imageBytesSent) {
  const auto fullBlocks = static_cast<int>(imageBytesSent / kImageBlock);
  return 1000ms + 200ms + 1000ms + 1000ms + fullBlocks * 100ms + 1000ms + 1000ms;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Connects as the technician does, runs Update Pan and times it. 0 when the done LED lit.
Attempt RunUpdate(const std::string& loader, const std::string& image) {
  if (cvi::InitCVIRTEEx(0, nullptr, nullptr) != 1) throw std::runtime_error("no display");
  pty::TempFolder folder;
  std::filesystem::copy_file(ORVO_MAINPL_UIR, folder.Path() / "MainPL.uir");
  cvi::SetProjectDir(folder.Path().string());
  Write(folder.Path() / kLoaderName, loader);
  Write(folder.Path() / "pan.hex", image);
  IntStringToParam(kLoaderName, PARAM_TYPE_STRING, PARAM_FLASH_API_FILE);
  panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL);
  PT_PanHandle = cvi::LoadPanel(0, "MainPL.uir", PT_PANEL);
  if (panelHandle <= 0 || PT_PanHandle <= 0) throw std::runtime_error("panels not loaded");

  cvi::SetCtrlVal(panelHandle, MAIN_RING_COMPORT, kCom);
  cvi::SetCtrlVal(panelHandle, MAIN_RING_BAUD, kConnectRate);
  cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 1);
  Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  cvi::SetCtrlVal(PT_PanHandle, PT_PAN_FILE_PATH, (folder.Path() / "pan.hex").c_str());

  const auto start = std::chrono::steady_clock::now();
  Pan_Update_BT_CB(PT_PanHandle, PT_BTN_PAN_UPDATE, cvi::EVENT_COMMIT, nullptr, 0, 0);
  const auto end = std::chrono::steady_clock::now();
  int done = 0;
  cvi::GetCtrlVal(PT_PanHandle, PT_LED_DONE, &done);

  cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 0);
  Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  cvi::DiscardPanel(PT_PanHandle);
  cvi::DiscardPanel(panelHandle);
  PT_PanHandle = panelHandle = 0;
  cvi::SetProjectDir("");
  return {std::chrono::duration<double>(end - start).count(), done == 1 ? 0 : -1};
}

}  // namespace

DownloadCase PanTiltCase(std::size_t loaderSize, int records, const std::string& label) {
  const std::vector<uint8_t> loaderBytes = updater_test::LoaderBytes(loaderSize);
  const auto loader = std::make_shared<const std::string>(loaderBytes.begin(), loaderBytes.end());
  const auto image = std::make_shared<const std::string>(updater_test::MotorHexImage(records));
  const std::string sent = updater_test::WithLineFeeds(*image);
  camera_sim::CameraConfig config;
  config.cameraRate = kConnectRate;
  config.motorLoaderBytes = loaderSize;
  config.motorLineFeedsOnly = true;
  config.pace = true;
  return {.name = "pan/tilt update, " + label,
          .config = config,
          .fixedPauses = UpdatePauses(sent.size()),
          .measuredRate = kLoaderRate,
          .run = [loader, image] { return RunUpdate(*loader, *image); },
          .landed =
              [loaderBytes, sent](const camera_sim::Camera& c) {
                return c.MotorLoaderReceived() == loaderBytes && c.MotorImageReceived() == sent;
              }};
}

}  // namespace bench
