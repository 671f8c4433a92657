#include "platform/gui/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>

#include <filesystem>
#include <mutex>

namespace gui {
namespace {

std::mutex hookMutex;
FileChooserHook installedHook;

std::optional<std::string> RunChooser(const FileChooserRequest& request) {
  const std::string title = request.title.empty() ? "Open" : request.title;
  // FLTK's own chooser rather than the native one: it behaves the same on every machine.
  Fl_File_Chooser chooser(request.startName.empty() ? nullptr : request.startName.c_str(),
                          request.pattern.empty() ? nullptr : request.pattern.c_str(),
                          Fl_File_Chooser::SINGLE, title.c_str());
  chooser.preview(0);
  chooser.show();
  while (chooser.shown()) Fl::wait();
  if (chooser.count() == 0 || chooser.value() == nullptr) return std::nullopt;
  std::string chosen = chooser.value();
  // Closed without naming a file, the chooser still returns the folder it showed.
  std::error_code error;
  if (chosen.empty() || std::filesystem::is_directory(chosen, error)) return std::nullopt;
  return chosen;
}

}  // namespace

void SetFileChooserHook(FileChooserHook hook) {
  std::lock_guard lock(hookMutex);
  installedHook = std::move(hook);
}

std::optional<std::string> ChooseFile(const FileChooserRequest& request) {
  FileChooserHook hook;
  {
    std::lock_guard lock(hookMutex);
    hook = installedHook;
  }
  if (hook) return hook(request);
  return RunChooser(request);
}

}  // namespace gui
