// File-name functions on the system's own separator ('/').
#pragma once

#include <string>

namespace vcl {

inline constexpr char PathDelim = '/';

// The folder part of a file name, with its closing separator; "" when there is none.
std::string ExtractFilePath(const std::string& fileName);
// The name after the last separator.
std::string ExtractFileName(const std::string& fileName);
// True when the name is an existing folder (or a link to one). A name with a NUL byte names none.
bool DirectoryExists(const std::string& directory);
// Creates one folder (its parent must exist); true when it was created. A name with a NUL byte is
// refused: nothing is created.
bool CreateDir(const std::string& directory);

}  // namespace vcl
