#include "platform/vcl/file_name.h"

#include <sys/stat.h>

namespace vcl {

std::string ExtractFilePath(const std::string& fileName) {
  const size_t last = fileName.rfind(PathDelim);
  return last == std::string::npos ? std::string() : fileName.substr(0, last + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  const size_t last = fileName.rfind(PathDelim);
  return last == std::string::npos ? fileName : fileName.substr(last + 1);
}

namespace {

// The system takes a name up to its first NUL byte: a name that holds one names no file.
bool NamesAFile(const std::string& name) {
  return name.find('\0') == std::string::npos;
}

}  // namespace

bool DirectoryExists(const std::string& directory) {
  struct stat info;
  return NamesAFile(directory) && stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDir(const std::string& directory) {
  return NamesAFile(directory) && mkdir(directory.c_str(), 0777) == 0;
}

}  // namespace vcl
