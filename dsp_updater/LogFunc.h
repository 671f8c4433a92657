// Module LogFunc of Orvo DSP FW Download: the settings file "Setting.ini" beside the program
// (settings_file.cpp) and the log writer (log_writer.cpp).
#pragma once

#include <cstdint>
#include <cstdio>

// Settings: one row per setting, indexed by row number.
enum { PARAM_VERSION_NAME = 0, PARAM_DEBUG_MODE = 1, PARAM_FLASH_API_FILE = 2 };
enum { PARAM_TYPE_STRING = 0, PARAM_TYPE_INT = 1, PARAM_TYPE_FLOAT = 2 };

// A row uses only the field of its type; the others stay zero.
struct SystemDefParam {
  char cStr[256];  // always terminated
  int32_t s32Val;
  float f32Val;
};

struct DefSettingItem {
  const char* cStrKey;  // as written in the file, its separator and blank included
  const char* cStrDefault;
  int32_t s32Type;
};

extern SystemDefParam ts_SystemDefParamGp[3];
extern const DefSettingItem tsDefaultSettingTable[3];
// Appended to the program's folder: the settings file's path.
extern const char cStr_DefSettingFileName[];

// Fills every row from the file, or, when there is no readable file, from the defaults and then
// writes the file with them. Always 1.
int IntLoad_DefSetting();
// Reads the open stream to its end and fills every row: rows 1 and 2 from the first line that
// holds their key (in any case), each other row with its default.
void vLoad_FromDefSettingFile(std::FILE* file);
// 1: vSave_SystemTableDefaultToFile; 0: vSave_UserSettingToFile; other modes: nothing.
void vSave_DefSetting(int mode);
// Writes the defaults to the file and puts them into the rows.
void vSave_SystemTableDefaultToFile();
// Writes the rows' values to the file.
void vSave_UserSettingToFile();
// Puts the text into the row as the type says (a text ends at its first line feed, loses the
// carriage returns at its end and keeps at most 255 characters; a number that cannot be read
// leaves the row as it was). Always 1.
int IntStringToParam(const char* text, int type, int row);
// Writes the row as text into `out` (at least 256 bytes); another type writes nothing. Always 1.
int IntParamToString(char* out, int type, int row);
// Hand the rows to the program's objects and back; there are none.
void vImport_ParamToObject();
void vExport_ObjectToParam();

// Log writer: lines of three kinds, time-stamped, in "SystemLog.txt" beside the program or in
// a log file named by SaveLogFile.
enum { LOG_KIND_R = 0, LOG_KIND_W = 1, LOG_KIND_S = 2 };

extern int LogFileHandle;  // the log kept open; 0 when none is

// Writes one line of the kind (R and W only while recording is on), its text without line
// breaks and cut at 996 characters.
void Record_SysMsg(const char* text, int kind);
// Closes the log kept open, if any, and opens the named file, emptied, as the log kept open.
void SaveLogFile(const char* fileName);
void CloseLogFile();
void vEnable_RecordDebugMsg();
void vDisable_RecordDebugMsg();
