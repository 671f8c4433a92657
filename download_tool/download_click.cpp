// The "DownLoad AP" button: a download run, with the GUI thread's run loop.
#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/com_port.h"
#include "download_tool/download_thread.h"
#include "download_tool/error_box.h"
#include "download_tool/gui_pause.h"
#include "download_tool/receive_thread.h"
#include "download_tool/run_loop.h"
#include "platform/vcl/application.h"
#include "platform/vcl/str_to_int.h"
#include "platform/win32/threads.h"

namespace {

bool StartWorker(win32::LPTHREAD_START_ROUTINE entry, TRunState& run) {
  const win32::HANDLE worker = win32::CreateThread(nullptr, 0, entry, &run, 0, nullptr);
  if (worker == nullptr) return false;
  win32::CloseHandle(worker);
  return true;
}

void WaitForWorkers(TRunState& run) {
  while (run.DownloadThreadRunning || run.ReceiveThreadRunning) PauseGuiThread(kRunTurnPauseMs);
}

// Starts the download worker, then the receive worker. False when either could not be started:
// the run is then over once the download worker, if it runs, has ended. Without a receive worker
// no reply can come: every rate the download worker asks for is refused, so that it ends with its
// own "Download Error !!", and the window's messages are processed meanwhile, since its boxes are
// shown through them.
bool StartWorkers(TRunState& run) {
  if (!StartWorker(DownloadThreadEntry, run)) {
    run.Downloading = false;
    run.DownloadThreadRunning = false;
    run.ReceiveThreadRunning = false;
    ShowErrorBox("Download Error !!");
    return false;
  }
  if (!StartWorker(ReceiveThreadEntry, run)) {
    run.ReceiveThreadRunning = false;
    run.Downloading = false;
    while (run.DownloadThreadRunning) {
      int wanted = run.BaudRequest;
      if (wanted > 0) run.BaudRequest.compare_exchange_strong(wanted, -1);
      PauseGuiThread(kRunTurnPauseMs);
      vcl::Application->ProcessMessages();
    }
    return false;
  }
  return true;
}

}  // namespace

void TOrvo_K70DRV_DownloadAP::DownLoadAPClick(vcl::TObject*) {
  Run.ComPortNo = vcl::StrToInt(ComPort_ComboBox->Text());
  Run.ComBaudRate = vcl::StrToInt(BaudRate_ComboBox->Text());
  if (OpenComPort(Run, 1) == -1) return;

  DownLoadAP->SetEnabled(false);
  ComPort_ComboBox->SetEnabled(false);
  BaudRate_ComboBox->SetEnabled(false);

  Run.ProgressBase = 0;
  Run.PhasePercent = 0.0;
  Run.ProgressPercent = -1;
  Run.DSP_Select = DSP_CheckBox->Checked() ? 1 : 0;
  Run.CM_Select = CM_CheckBox->Checked() ? 1 : 0;
  Run.Motor_Select = Motor_CheckBox->Checked() ? 1 : 0;
  Run.DSP_Path = DSP_PATH_Edit->Text();
  Run.CM_Path = CM_PATH_Edit->Text();
  Run.Motor_Path = Motor_PATH_Edit->Text();

  Run.Downloading = true;
  Run.DownloadThreadRunning = true;
  Run.ReceiveThreadRunning = true;
  if (StartWorkers(Run)) RunLoop(Run, *Processing_States);
  ShowWaitingPercent(Run, *Processing_States);
  WaitForWorkers(Run);

  OpenComPort(Run, 0);
  Processing_States->SetText("Ready");
  DownLoadAP->SetEnabled(true);
  ComPort_ComboBox->SetEnabled(true);
  BaudRate_ComboBox->SetEnabled(true);
}
