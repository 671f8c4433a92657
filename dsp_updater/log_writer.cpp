#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/program_file.h"
#include "platform/cvi/files.h"
#include "platform/cvi/utility.h"

int LogFileHandle = 0;

namespace {

int bRecordDebugMsg = 0;
uint8_t bLogKeptOpen = 0;

constexpr std::size_t kLongestText = 996;  // so that the whole line fits in 1024 bytes

// The line formats of the three kinds differ only in their tag; 26 characters come before the
// text.
constexpr char kKindTags[] = {'R', 'W', 'S'};

}  // namespace

void Record_SysMsg(const char* text, int kind) {
  if (bRecordDebugMsg == 0 && kind != LOG_KIND_S) return;
  if (LogFileHandle == 0) {
    char path[1024];
    ProgramFilePath(path, "/SystemLog.txt");
    LogFileHandle = cvi::CVI_OpenFile(path, cvi::VAL_WRITE_ONLY, cvi::VAL_APPEND, cvi::VAL_ASCII);
    bLogKeptOpen = 0;
  } else {
    bLogKeptOpen = 1;
  }
  int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  cvi::GetSystemDate(&month, &day, &year);
  cvi::CVI_GetSystemTime(&hours, &minutes, &seconds);

  char message[kLongestText + 1];
  std::size_t length = 0;
  for (const char* c = text; *c != '\0' && length < kLongestText; ++c) {
    if (*c != '\r' && *c != '\n') message[length++] = *c;
  }
  message[length] = '\0';

  if (kind >= LOG_KIND_R && kind <= LOG_KIND_S) {
    char line[1024 + 64];  // a real date and time leave it within 1024 bytes
    std::snprintf(line, sizeof line, "[%.4d/%.2d/%.2d %.2d:%.2d:%.2d][%c]  %s\n", year, month, day,
                  hours, minutes, seconds, kKindTags[kind], message);
    cvi::CVI_WriteFile(LogFileHandle, line, static_cast<int>(std::strlen(line)));
  }
  if (bLogKeptOpen == 0) CloseLogFile();
}

void SaveLogFile(const char* fileName) {
  if (LogFileHandle != 0) CloseLogFile();
  LogFileHandle =
      cvi::CVI_OpenFile(fileName, cvi::VAL_WRITE_ONLY, cvi::VAL_TRUNCATE, cvi::VAL_ASCII);
  // A log that cannot be opened is none: the lines then go to "SystemLog.txt" instead of being
  // lost without a trace.
  if (LogFileHandle < 0) LogFileHandle = 0;
}

void CloseLogFile() {
  cvi::CVI_CloseFile(LogFileHandle);
  LogFileHandle = 0;
}

void vEnable_RecordDebugMsg() {
  bRecordDebugMsg = 1;
}

void vDisable_RecordDebugMsg() {
  bRecordDebugMsg = 0;
}
