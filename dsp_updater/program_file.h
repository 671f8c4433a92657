// The path of a file in the program's folder, for module LogFunc.
#pragma once

#include "platform/cvi/formatting.h"
#include "platform/cvi/utility.h"

// The program's folder followed by `suffix` (which begins with the separator). Empty when the
// folder cannot be told or the path does not fit: no file is then read or written at all,
// rather than one at the root of the file system.
inline void ProgramFilePath(char (&path)[1024], const char* suffix) {
  char dir[1024];
  path[0] = '\0';
  if (cvi::GetProjectDir(dir) < 0) return;
  cvi::Fmt(path, "%s%s", dir, suffix);
}
