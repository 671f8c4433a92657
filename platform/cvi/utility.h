// The utility library's program folder and clock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace cvi {

// The folder of the program's executable, without a closing separator. A negative result, and an
// empty text, when the executable's path cannot be read (kErrorNoProgramFolder) or the folder does
// not fit into `size` bytes (kErrorTextTooLong).
int GetProjectDir(char* dir, std::size_t size);
template <std::size_t N>
int GetProjectDir(char (&dir)[N]) {
  return GetProjectDir(dir, N);
}
// For tests: the folder that counts as the program's; empty restores the executable's folder.
void SetProjectDir(std::string folder);
// For tests: the link that names the executable, "/proc/self/exe" unless a test names another
// (one that cannot be read leaves the program without a folder); empty restores it.
void SetExecutableLink(std::string link);

// The local date and time of day.
int GetSystemDate(int* month, int* day, int* year);
int CVI_GetSystemTime(int* hours, int* minutes, int* seconds);

struct SystemTime {
  int year = 0, month = 0, day = 0;
  int hours = 0, minutes = 0, seconds = 0;
};
// For tests: the date and time both report from now on; std::nullopt restores the real clock.
void SetFixedClock(std::optional<SystemTime> time);

}  // namespace cvi
