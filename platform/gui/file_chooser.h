// The modal dialog in which the user picks one existing or new file name.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gui {

struct FileChooserRequest {
  std::string title{};      // empty: "Open"
  std::string startName{};  // the folder or file the dialog starts at; empty: the working folder
  std::string pattern{};    // e.g. "*.bin"; empty: every file
};

// A test installs a hook that stands in for the dialog; it returns what the user chose, or
// nothing for a cancelled dialog. An empty hook restores the real dialog.
using FileChooserHook = std::function<std::optional<std::string>(const FileChooserRequest&)>;
void SetFileChooserHook(FileChooserHook hook);

// Runs the dialog on the GUI thread and returns the chosen file's full name, or nothing when the
// user cancelled or closed the dialog without naming a file.
std::optional<std::string> ChooseFile(const FileChooserRequest& request);

}  // namespace gui
