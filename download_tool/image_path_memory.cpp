// The window's show event and the three Browse buttons: the image paths kept between starts.
#include <string>

#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/save_path.h"
#include "platform/vcl/file_name.h"
#include "platform/vcl/ini_file.h"

namespace {

constexpr char kSection[] = "FILE_PATH";
constexpr char kDspKey[] = "DSP_PTAH";
constexpr char kCmKey[] = "CM_PTAH";
constexpr char kMotorKey[] = "Motor_PTAH";
const std::string kNoPath = std::to_string(0);

// Lets the user choose a file, shows its full name in `edit` and stores it under `key`. A
// cancelled dialog changes nothing; a failed write raises the INI file's error.
void BrowseImage(vcl::TOpenDialog& dialog, vcl::TEdit& edit, const char* key) {
  if (!dialog.Execute()) return;
  const std::string& chosen = dialog.FileName();
  edit.SetText(vcl::ExtractFilePath(chosen) + vcl::ExtractFileName(chosen));
  const std::string folder = SavePathFolder();
  if (!vcl::DirectoryExists(folder)) vcl::CreateDir(folder);
  vcl::TIniFile(SaveIniFileName()).WriteString(kSection, key, edit.Text());
}

}  // namespace

void TOrvo_K70DRV_DownloadAP::FormShow(vcl::TObject*) {
  const vcl::TIniFile settings(SaveIniFileName());
  DSP_PATH_Edit->SetText(settings.ReadString(kSection, kDspKey, kNoPath));
  CM_PATH_Edit->SetText(settings.ReadString(kSection, kCmKey, kNoPath));
  Motor_PATH_Edit->SetText(settings.ReadString(kSection, kMotorKey, kNoPath));
  Processing_States->SetText("Ready");
}

void TOrvo_K70DRV_DownloadAP::SelectDSPFileClick(vcl::TObject*) {
  BrowseImage(*OpenFile, *DSP_PATH_Edit, kDspKey);
}

void TOrvo_K70DRV_DownloadAP::SelectCMFileClick(vcl::TObject*) {
  BrowseImage(*OpenFile, *CM_PATH_Edit, kCmKey);
}

void TOrvo_K70DRV_DownloadAP::SelectMotorFileClick(vcl::TObject*) {
  BrowseImage(*OpenFile, *Motor_PATH_Edit, kMotorKey);
}
