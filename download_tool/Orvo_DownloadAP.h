// The main window: three images with their paths and Browse buttons, the port and the baud rate,
// the "DownLoad AP" button and the status field. It also carries the state of a download run.
#pragma once

#include "download_tool/run_state.h"
#include "platform/vcl/combo_box.h"
#include "platform/vcl/form.h"
#include "platform/vcl/open_dialog.h"
#include "platform/vcl/std_controls.h"

class TOrvo_K70DRV_DownloadAP : public vcl::TForm {
 public:
  explicit TOrvo_K70DRV_DownloadAP(vcl::TComponent* Owner);

  vcl::TEdit* DSP_PATH_Edit = Find<vcl::TEdit>("DSP_PATH_Edit");
  vcl::TEdit* CM_PATH_Edit = Find<vcl::TEdit>("CM_PATH_Edit");
  vcl::TEdit* Motor_PATH_Edit = Find<vcl::TEdit>("Motor_PATH_Edit");
  vcl::TButton* DownLoadAP = Find<vcl::TButton>("DownLoadAP");
  vcl::TCheckBox* DSP_CheckBox = Find<vcl::TCheckBox>("DSP_CheckBox");
  vcl::TCheckBox* CM_CheckBox = Find<vcl::TCheckBox>("CM_CheckBox");
  vcl::TCheckBox* Motor_CheckBox = Find<vcl::TCheckBox>("Motor_CheckBox");
  vcl::TButton* SelectDSPFile = Find<vcl::TButton>("SelectDSPFile");
  vcl::TButton* SelectCMFile = Find<vcl::TButton>("SelectCMFile");
  vcl::TButton* SelectMotorFile = Find<vcl::TButton>("SelectMotorFile");
  vcl::TComboBox* ComPort_ComboBox = Find<vcl::TComboBox>("ComPort_ComboBox");
  vcl::TComboBox* BaudRate_ComboBox = Find<vcl::TComboBox>("BaudRate_ComboBox");
  vcl::TLabel* ComPort = Find<vcl::TLabel>("ComPort");
  vcl::TLabel* BaudRate = Find<vcl::TLabel>("BaudRate");
  vcl::TOpenDialog* OpenFile = Find<vcl::TOpenDialog>("OpenFile");
  vcl::TPanel* Processing_States_Panel = Find<vcl::TPanel>("Processing_States_Panel");
  vcl::TEdit* Processing_States = Find<vcl::TEdit>("Processing_States");

  void FormShow(vcl::TObject* Sender);
  void SelectDSPFileClick(vcl::TObject* Sender);
  void SelectCMFileClick(vcl::TObject* Sender);
  void SelectMotorFileClick(vcl::TObject* Sender);
  void DownLoadAPClick(vcl::TObject* Sender);

  // Shared with the run's two workers, whose entries take a pointer to it; tests of a click look
  // at it to tell when the run has taken what the camera sent.
  TRunState Run;
};

extern TOrvo_K70DRV_DownloadAP* Orvo_K70DRV_DownloadAP;
