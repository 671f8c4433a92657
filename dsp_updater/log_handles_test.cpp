// Every named log that SaveLogFile opens is closed again when the next one is opened: the process
// holds no descriptor of a log it no longer writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "dsp_updater/LogFunc.h"
#include "platform/cvi/utility.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// How many of this process's descriptors stand open on `file`.
int DescriptorsOn(const fs::path& file) {
  int count = 0;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(fd.path(), error) == file) ++count;
  }
  return count;
}

TEST(LogHandles, EachSaveLogFileClosesTheLogBefore) {
  pty::TempFolder folder;
  cvi::SetProjectDir(folder.Path().string());
  CloseLogFile();
  const fs::path again = folder.Path() / "again.log";
  const fs::path logs[] = {folder.Path() / "one.log", folder.Path() / "two.log", again, again,
                           folder.Path() / "last.log"};
  for (const fs::path& log : logs) {
    SaveLogFile(log.c_str());
    Record_SysMsg(log.filename().c_str(), LOG_KIND_S);
    EXPECT_EQ(DescriptorsOn(log), 1) << log;
  }
  for (const char* name : {"one.log", "two.log", "again.log"}) {
    EXPECT_EQ(DescriptorsOn(folder.Path() / name), 0) << name;
  }
  CloseLogFile();
  EXPECT_EQ(DescriptorsOn(logs[4]), 0);
  cvi::SetProjectDir("");
}

}  // namespace
