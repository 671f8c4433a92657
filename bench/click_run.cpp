/*
 * Drives the download tool's main window the way a technician would and times one click. Each
 * image that is present is written to a temporary folder and its box is ticked, then the port and
 * rate are set and every status text the window shows is collected through the OnChange hook. The
 * button's callback is invoked directly, so the timing covers the whole handler. Success is judged
 * from the last two status texts alone.
 */
#include "bench/click_run.h"

#include <memory>
#include <string>

#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/test_support/image_files.h"
#include "platform/vcl/application.h"
#include "testing/pty/temp_folder.h"

namespace bench {
namespace {

void Choose(vcl::TCheckBox& tick, vcl::TEdit& path, const std::filesystem::path& folder,
            const char* name, const std::optional<std::vector<uint8_t>>& image) {
  // An absent image leaves its box unticked and its path edit untouched.
  tick.SetChecked(image.has_value());
  if (image) path.SetText(download_test::WriteImage(folder, name, *image));
}

}  // namespace

Attempt ClickRun(const WholeRunImages& images, int baud) {
  vcl::Application->Initialize();
  pty::TempFolder files;
  auto window = std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
  Choose(*window->DSP_CheckBox, *window->DSP_PATH_Edit, files.Path(), "dsp.bin", images.dsp);
  Choose(*window->CM_CheckBox, *window->CM_PATH_Edit, files.Path(), "cm.bin", images.cameraModule);
  Choose(*window->Motor_CheckBox, *window->Motor_PATH_Edit, files.Path(), "control.bin",
         images.controlBoard);
  window->ComPort_ComboBox->SetText("1");
  window->BaudRate_ComboBox->SetText(std::to_string(baud));
  std::vector<std::string> shown;
  window->Processing_States->OnChange = [&](vcl::TObject*) {
    shown.push_back(window->Processing_States->Text());
  };

  const auto start = std::chrono::steady_clock::now();
  // do_callback runs the handler on this thread, so the end time is taken only after the handler
  // has returned.
  window->DownLoadAP->Widget()->do_callback();
  const auto end = std::chrono::steady_clock::now();

  // Requiring two entries keeps shown[size - 2] in range. For example, {"50 %", "100 %", "Ready"}
  // gives 0, while {"Ready"} alone gives -1.
  const bool completed =
      shown.size() >= 2 && shown.back() == "Ready" && shown[shown.size() - 2] == "100 %";
  return {std::chrono::duration<double>(end - start).count(), completed ? 0 : -1};
}

}  // namespace bench
