// The path of a file in the program's folder, for module LogFunc.
#pragma once

#include "platform/cvi/errors.h"
#include "platform/cvi/formatting.h"
#include "platform/cvi/utility.h"

// The program's folder followed by `suffix` (which begins with the separator): 0, or negative with
// the path empty when the folder cannot be told (kErrorNoProgramFolder) or the path does not fit
// (kErrorTextTooLong). No file is then read or written at all, rather than one at the root of the
// file system.
inline int ProgramFilePath(char (&path)[1024], const char* suffix) {
  char dir[1024];
  path[0] = '\0';
  const int folder = cvi::GetProjectDir(dir);
  if (folder < 0) return folder;
  return cvi::Fmt(path, "%s%s", dir, suffix) < 0 ? cvi::kErrorTextTooLong : 0;
}
