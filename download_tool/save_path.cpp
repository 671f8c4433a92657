/*
 * Finds the program's folder and the save-file paths built on it. A folder set by a test, guarded
 * by a mutex, takes precedence over the program file's folder.
 */
#include "download_tool/save_path.h"

#include <mutex>

#include "platform/vcl/application.h"
#include "platform/vcl/file_name.h"

namespace {

std::mutex folderMutex;
std::string programFolder;  // empty: the program file's folder

}  // namespace

std::string ProgramFolder() {
  {
    std::lock_guard lock(folderMutex);
    // A copy is returned while the lock is held.
    if (!programFolder.empty()) return programFolder;
  }
  // The empty case reads the program file's path outside the lock.
  return vcl::ExtractFilePath(vcl::Application->ExeName());
}

void SetProgramFolder(std::string folder) {
  std::lock_guard lock(folderMutex);
  programFolder = std::move(folder);
}

std::string SavePathFolder() {
  return ProgramFolder() + "SavePath";
}

std::string SaveIniFileName() {
  return SavePathFolder() + vcl::PathDelim + "Save.ini";
}
