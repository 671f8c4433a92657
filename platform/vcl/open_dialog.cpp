/*
 * Opens the file chooser at the last chosen name and keeps the new choice unless the user cancels.
 */
#include "platform/vcl/open_dialog.h"

#include "platform/gui/file_chooser.h"

namespace vcl {

bool TOpenDialog::Execute() {
  std::optional<std::string> chosen = gui::ChooseFile({.title = "", .startName = fileName_});
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

}  // namespace vcl
