/*
 * Keeps three setting rows, a version name, a debug mode and a loader file name, in the global
 * ts_SystemDefParamGp and mirrors them in a text file beside the program. Each row is described by
 * tsDefaultSettingTable: the key that starts its line, its default text and which field of the row
 * it fills. IntLoad_DefSetting reads the file if there is one and otherwise writes the defaults.
 * Both paths set every row through IntStringToParam. The savers go the other way, through
 * IntParamToString, and replace the whole file.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/program_file.h"
#include "dsp_updater/regular_file.h"
#include "platform/cvi/files.h"
#include "platform/cvi/formatting.h"
#include "platform/cvi/utility.h"

SystemDefParam ts_SystemDefParamGp[3];

// Indexed by row number; the reader, writer and parameter array all rely on this order.
const DefSettingItem tsDefaultSettingTable[3] = {
    {"Version Name: ", "Orvo DSP FW Download Ver 2.0.2", PARAM_TYPE_STRING},
    {"Release/Debug Mode = ", "0", PARAM_TYPE_INT},
    {"Flash API File Name: ", "Tavrin_QLD.bin", PARAM_TYPE_STRING},
};

// The leading slash is kept because ProgramFilePath appends this name to the program's folder.
const char cStr_DefSettingFileName[] = "/Setting.ini";

namespace {

// Scans a decimal integer as "%d " does: leading white space skipped, an optional sign, digits up
// to the first other character. A number beyond the integer's range counts as none.
bool ScanInt(const char* text, int32_t& value) {
  char* end = nullptr;
  errno = 0;
  const long scanned = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || scanned < INT32_MIN || scanned > INT32_MAX) return false;
  value = static_cast<int32_t>(scanned);
  return true;
}

// Unlike ScanInt, there is no range check beyond ERANGE; on failure `value` is left as it was.
bool ScanFloat(const char* text, float& value) {
  char* end = nullptr;
  errno = 0;
  const float scanned = std::strtof(text, &end);
  if (end == text || errno == ERANGE) return false;
  value = scanned;
  return true;
}

// One line on standard error, as a panel file that cannot be loaded is reported.
void ReportPathTooLong(std::size_t longest) {
  char dir[4096];  // as long as a path the system gives can be
  cvi::GetProjectDir(dir);
  std::fprintf(stderr, "%s%s: path longer than %zu characters; the default settings are used\n",
               dir, cStr_DefSettingFileName, longest);
}

}  // namespace

int IntLoad_DefSetting() {
  char path[1024];
  // An overlong path is only reported; loading continues, and the rows still end up with values.
  if (ProgramFilePath(path, cStr_DefSettingFileName) == cvi::kErrorTextTooLong) {
    ReportPathTooLong(sizeof path - 1);
  }
  std::FILE* file = nullptr;
  // The file is read only when it exists and opens as a regular file; otherwise the defaults are
  // written, which also puts them in the rows.
  if (cvi::FileExists(path, nullptr) == 1 && (file = OpenRegularFile(path, "rb")) != nullptr) {
    vLoad_FromDefSettingFile(file);
    std::fclose(file);
  } else {
    vSave_DefSetting(1);
  }
  vImport_ParamToObject();
  return 1;
}

void vLoad_FromDefSettingFile(std::FILE* file) {
  bool found[3] = {};
  char line[1024];
  // A line longer than the buffer arrives in pieces, so a key at the start of a later piece still
  // matches.
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // The loop starts at the debug-mode row, so the version row never comes from the file and
    // always gets its default below.
    for (int row = PARAM_DEBUG_MODE; row <= PARAM_FLASH_API_FILE; ++row) {
      if (found[row]) continue;
      const DefSettingItem& item = tsDefaultSettingTable[row];
      const int at = cvi::FindPattern(line, 0, -1, item.cStrKey, 0, 0);
      if (at < 0) continue;
      // The value starts right after the key. The break means one line sets at most one row, and
      // `found` makes the first line with a key win: "Mode = 1" then "Mode = 0" gives 1.
      IntStringToParam(line + at + std::strlen(item.cStrKey), item.s32Type, row);
      found[row] = true;
      break;
    }
  }
  for (int row = 0; row < 3; ++row) {
    if (!found[row]) {
      IntStringToParam(tsDefaultSettingTable[row].cStrDefault, tsDefaultSettingTable[row].s32Type,
                       row);
    }
  }
}

void vSave_DefSetting(int mode) {
  if (mode == 1) {
    vSave_SystemTableDefaultToFile();
  } else if (mode == 0) {
    vSave_UserSettingToFile();
  }
}

void vSave_SystemTableDefaultToFile() {
  char path[1024];
  ProgramFilePath(path, cStr_DefSettingFileName);
  std::FILE* file = OpenRegularFile(path, "w");
  for (int row = 0; row < 3; ++row) {
    const DefSettingItem& item = tsDefaultSettingTable[row];
    char line[1024];
    std::snprintf(line, sizeof line, "%s%s\r\n", item.cStrKey, item.cStrDefault);
    // The rows get the defaults even when the file cannot be opened.
    IntStringToParam(item.cStrDefault, item.s32Type, row);
    if (file != nullptr) std::fputs(line, file);
  }
  if (file != nullptr) std::fclose(file);
}

void vSave_UserSettingToFile() {
  char path[1024];
  ProgramFilePath(path, cStr_DefSettingFileName);
  std::FILE* file = OpenRegularFile(path, "w");
  vExport_ObjectToParam();
  if (file == nullptr) return;
  for (int row = 0; row < 3; ++row) {
    const DefSettingItem& item = tsDefaultSettingTable[row];
    char value[256];
    value[0] = '\0';
    IntParamToString(value, item.s32Type, row);
    char line[1024];
    std::snprintf(line, sizeof line, "%s%s\n", item.cStrKey, value);
    std::fputs(line, file);
  }
  std::fclose(file);
}

int IntStringToParam(const char* text, int type, int row) {
  SystemDefParam& param = ts_SystemDefParamGp[row];
  if (type == PARAM_TYPE_STRING) {
    std::string_view value(text);
    // Cut at the first line feed, then drop every trailing carriage return: "x\r\r\r\n" becomes
    // "x". A carriage return inside the value stays.
    value = value.substr(0, value.find('\n'));
    while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    value = value.substr(0, sizeof param.cStr - 1);
    std::memcpy(param.cStr, value.data(), value.size());
    param.cStr[value.size()] = '\0';
  } else if (type == PARAM_TYPE_INT) {
    // A failed scan leaves the field unchanged, so "= on" keeps the earlier value. A type not
    // listed here stores nothing.
    ScanInt(text, param.s32Val);
  } else if (type == PARAM_TYPE_FLOAT) {
    ScanFloat(text, param.f32Val);
  }
  return 1;
}

int IntParamToString(char* out, int type, int row) {
  const SystemDefParam& param = ts_SystemDefParamGp[row];
  if (type == PARAM_TYPE_STRING) {
    const std::size_t length = strnlen(param.cStr, sizeof param.cStr - 1);
    std::memcpy(out, param.cStr, length);
    out[length] = '\0';
  } else if (type == PARAM_TYPE_INT) {
    // `out` must hold sizeof param.cStr bytes. A type not listed here leaves `out` untouched.
    std::snprintf(out, sizeof param.cStr, "%d", param.s32Val);
  } else if (type == PARAM_TYPE_FLOAT) {
    std::snprintf(out, sizeof param.cStr, "%f", static_cast<double>(param.f32Val));
  }
  return 1;
}

void vImport_ParamToObject() {}

void vExport_ObjectToParam() {}
