/*
 * Keeps three file-scope settings that tests may change: a folder that counts as the program's,
 * the link read to find the executable, and a fixed clock. GetProjectDir uses the set folder
 * before the executable's. The date call and the time call both read Now, so one fixed clock holds
 * both steady.
 */
#include "platform/cvi/utility.h"

#include <cstring>
#include <ctime>

#include "platform/cvi/errors.h"
#include "platform/serial/port_map.h"

namespace cvi {
namespace {

std::string projectDir;      // empty: the executable's folder
std::string executableLink;  // empty: /proc/self/exe
std::optional<SystemTime> fixedClock;

SystemTime Now() {
  // A fixed clock wins. Otherwise struct tm counts years from 1900 and months from 0, hence the
  // two offsets.
  if (fixedClock) return *fixedClock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string ExecutableFolder() {
  return (executableLink.empty() ? serial::ProgramDirectory()
                                 : serial::ProgramDirectory(executableLink))
      .string();
}

}  // namespace

int GetProjectDir(char* dir, std::size_t size) {
  if (dir == nullptr || size == 0) return kErrorBadArgument;
  // Emptied first, so every failure after this point leaves an empty text.
  dir[0] = '\0';
  const std::string folder = projectDir.empty() ? ExecutableFolder() : projectDir;
  if (folder.empty()) return kErrorNoProgramFolder;
  // The terminator needs a byte too: a nine-character folder fails in 9 bytes and fits in 10.
  if (folder.size() >= size) return kErrorTextTooLong;
  std::memcpy(dir, folder.c_str(), folder.size() + 1);
  return 0;
}

void SetProjectDir(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  projectDir = std::move(folder);
}

void SetExecutableLink(std::string link) {
  executableLink = std::move(link);
}

int GetSystemDate(int* month, int* day, int* year) {
  if (month == nullptr || day == nullptr || year == nullptr) return kErrorBadArgument;
  const SystemTime now = Now();
  *month = now.month;
  *day = now.day;
  *year = now.year;
  return 0;
}

int CVI_GetSystemTime(int* hours, int* minutes, int* seconds) {
  if (hours == nullptr || minutes == nullptr || seconds == nullptr) return kErrorBadArgument;
  const SystemTime now = Now();
  *hours = now.hours;
  *minutes = now.minutes;
  *seconds = now.seconds;
  return 0;
}

void SetFixedClock(std::optional<SystemTime> time) {
  fixedClock = time;
}

}  // namespace cvi
