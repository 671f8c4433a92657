// An INI file read and written like a Windows profile file: "[section]" lines, each followed by
// "key=value" lines; section and key names are matched without regard to case. Each call reads
// the file afresh; a write replaces the whole file atomically and keeps every line it does not
// change.
#pragma once

#include <string>

namespace vcl {

class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

  // The key's value (blanks around it and one pair of enclosing quotes removed); `fallback` when
  // the file, the section or the key is missing. Never creates anything.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Replaces the value of a present key on its own line, or adds the key at the end of its
  // section, or adds the section with the key at the end of the file, creating the file as
  // needed. Raises EIniFileException "Unable to write to <full file name>" when the file cannot
  // be written, or when a name or the value holds a line break (which would break the file's
  // lines); the file is then as it was.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string fileName_;
};

}  // namespace vcl
