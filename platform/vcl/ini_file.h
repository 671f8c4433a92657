// An INI file read and written like a Windows profile file: "[section]" lines, each followed by
// "key=value" lines, lines starting with ';' being comments; section and key names are matched
// without regard to case. A line ends at "\n", "\r\n" or "\r"; lines that a write adds end like
// the file's first line. Each call reads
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
  // be written, when the value holds a line break (which would break the file's lines), or when
  // a name would not read back: a line break in either, a section name holding ']', a key name
  // holding '=' or starting with '[' or ';', blanks at either end of either. The file is then as
  // it was.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string fileName_;
};

}  // namespace vcl
