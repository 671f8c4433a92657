#include "download_tool/program_start.h"

#include "download_tool/Orvo_DownloadAP.h"
#include "platform/gui/gui_thread.h"
#include "platform/vcl/application.h"

using vcl::Application;

int WinMain() {
  // Before anything can start a worker: the workers' message boxes are carried to this thread.
  gui::BecomeGuiThread();
  try {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Orvo_K70DRV_DownloadAP);
    Application->Run();
  } catch (...) {
    Application->HandleException(nullptr);
  }
  return 0;
}
