// The pseudo-terminal multiplexer (/dev/ptmx, /dev/pts/ptmx): opening it makes a new
// pseudo-terminal and gives its master side, so it is never a serial port.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace serial {

inline bool IsPtyMultiplexer(const struct stat& info) {
  return S_ISCHR(info.st_mode) && major(info.st_rdev) == 5 && minor(info.st_rdev) == 2;
}

}  // namespace serial
