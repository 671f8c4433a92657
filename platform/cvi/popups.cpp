/*
 * Program-facing pop-ups built on the GUI layer: MessagePopup shows a message box, and
 * FileSelectPopup turns its arguments into a file-chooser request that starts in a folder rebuilt
 * from a drive-style path. FileSelectPopup then copies the chosen path into the caller's buffer.
 * Its result tells whether nothing was chosen, an existing file was chosen, or a new name was
 * given.
 */
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cvi/errors.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"

namespace cvi {
namespace {

// A folder as the program names it: a drive ("c:/", "C:\images") stands for the root of the file
// system; backslashes are separators.
std::string StartFolder(const char* folder) {
  std::string name = folder == nullptr ? "" : folder;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Example: "C:\images" becomes "C:/images", loses "C:" to give "/images", then gains a trailing
  // slash: "/images/". A bare "c:" gives "/".
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    name = name.substr(2);
    if (name.empty() || name[0] != '/') name = "/" + name;
  }
  if (!name.empty() && name.back() != '/') name += '/';
  return name;
}

}  // namespace

int MessagePopup(const char* title, const char* message) {
  if (title == nullptr || message == nullptr) return kErrorBadArgument;
  gui::ShowMessageBox(message, title);
  return 0;
}

int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int /*buttonLabel*/,
                    int /*restrictDirectory*/, int /*restrictExtension*/, int /*allowCancel*/,
                    int /*allowMakeDirectory*/, char* path, std::size_t size) {
  if (path == nullptr || size == 0) return kErrorBadArgument;
  path[0] = '\0';
  gui::FileChooserRequest request;
  request.title = title == nullptr ? "" : title;
  request.startName = StartFolder(defaultDirectory);
  request.pattern = defaultFileSpec != nullptr && defaultFileSpec[0] != '\0'
                        ? defaultFileSpec
                        : (fileTypeList == nullptr ? "" : fileTypeList);
  const std::optional<std::string> chosen = gui::ChooseFile(request);
  if (!chosen) return VAL_NO_FILE_SELECTED;
  // The path must fit with its terminator, so a 10-character path needs a size of 11; otherwise
  // path stays the empty string set above.
  if (chosen->size() >= size) return kErrorTextTooLong;
  std::memcpy(path, chosen->c_str(), chosen->size() + 1);
  std::error_code error;
  // The error_code overload keeps a failed check from throwing; such a path then counts as a new
  // file.
  return std::filesystem::is_regular_file(*chosen, error) ? VAL_EXISTING_FILE_SELECTED
                                                          : VAL_NEW_FILE_SELECTED;
}

}  // namespace cvi
