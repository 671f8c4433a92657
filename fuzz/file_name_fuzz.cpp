// The file-name functions on any name: the folder part (empty or ending in the separator) and
// the name part (no separator) make up the name again; a name for a folder in a scratch folder is
// created as exactly that folder or not at all, and exists afterwards exactly when it was made.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/vcl/file_name.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = vcl::ExtractFilePath(text);
  const std::string name = vcl::ExtractFileName(text);
  FUZZ_CHECK(path + name == text);
  FUZZ_CHECK(path.empty() || path.back() == vcl::PathDelim);
  FUZZ_CHECK(name.find(vcl::PathDelim) == std::string::npos);

  // Folders only inside the scratch folder: one name without separators.
  if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos) return 0;
  static const pty::TempFolder scratch;
  for (const auto& entry : fs::directory_iterator(scratch.Path())) fs::remove_all(entry.path());
  // A name with a NUL byte names no folder: the folder it would name if it were cut there is made
  // first, so that a cut name shows.
  const std::size_t nul = text.find('\0');
  const std::string cut = text.substr(0, nul);
  if (nul != std::string::npos && !cut.empty() && cut != "." && cut != "..") {
    std::error_code tooLong;
    fs::create_directory(scratch.Path() / cut, tooLong);
  }
  const std::vector<std::string> before = EntriesOf(scratch.Path());

  const std::string folder = scratch.Path().string() + "/" + text;
  FUZZ_CHECK(!vcl::DirectoryExists(folder));
  const bool created = vcl::CreateDir(folder);
  FUZZ_CHECK(!(created && nul != std::string::npos));
  const std::vector<std::string> after = EntriesOf(scratch.Path());
  FUZZ_CHECK(after.size() == before.size() + (created ? 1 : 0));
  FUZZ_CHECK(vcl::DirectoryExists(folder) == created);
  if (created) FUZZ_CHECK(fs::is_directory(scratch.Path() / text));
  return 0;
}
