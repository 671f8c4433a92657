/*
 * Checks byte for byte the lines Record_SysMsg writes, with the clock fixed and the program's
 * folder set to a temporary one, so that SystemLog.txt lands there. A table covers when a line is
 * written for each kind and recording state, and how line breaks and the 996-character limit shape
 * the text. The other tests cover the time stamp, appending, a named log that SaveLogFile keeps
 * open until CloseLogFile, and logs that cannot be opened. The fixture closes any log before and
 * after each test, since the handle is a global shared by every call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dsp_updater/LogFunc.h"
#include "platform/cvi/utility.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The stamp the fixed clock of SetUp gives: 2024, 3, 5, 9, 7, 3, padded to four and two digits.
constexpr const char* kStamp = "[2024/03/05 09:07:03]";

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cvi::SetProjectDir(folder_.Path().string());
    cvi::SetFixedClock(cvi::SystemTime{2024, 3, 5, 9, 7, 3});
    vDisable_RecordDebugMsg();
    CloseLogFile();
  }
  void TearDown() override {
    CloseLogFile();
    vDisable_RecordDebugMsg();
    cvi::SetFixedClock(std::nullopt);
    cvi::SetProjectDir("");
    cvi::SetExecutableLink("");
  }

  fs::path SystemLog() const { return folder_.Path() / "SystemLog.txt"; }
  // Read in binary so that the CR LF line ends stay as written.
  static std::string Disk(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  pty::TempFolder folder_;
};

// One table row; onDisk holds the whole of SystemLog.txt after a single call.
struct LineCase {
  const char* name;
  bool recording;
  int kind;
  std::string text;
  std::string onDisk;  // of SystemLog.txt; "-" when it must not exist
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LogLines : public LogWriterTest, public ::testing::WithParamInterface<LineCase> {};

// Kinds R and W are written only while recording, and S always; kind 3 while recording opens the
// file, creating it empty, but writes no line, while not recording returns before opening.
TEST_P(LogLines, AreWrittenAsOnDisk) {
  if (GetParam().recording) vEnable_RecordDebugMsg();
  Record_SysMsg(GetParam().text.c_str(), GetParam().kind);
  if (GetParam().onDisk == "-") {
    EXPECT_FALSE(fs::exists(SystemLog()));
  } else {
    EXPECT_EQ(Disk(SystemLog()), GetParam().onDisk);
  }
  // Record_SysMsg closes a log it opened itself, so the handle is back to 0 after each call.
  EXPECT_EQ(LogFileHandle, 0) << "the log is closed again";
}

// Lines end in CR LF although the format ends in "\n", as the file opened in ASCII mode writes the
// newline; stamp and "[S]  " take 21 + 5 = 26 characters, so 996 characters of text plus CR LF
// fill 1024 bytes.
const std::string kStampS = std::string(kStamp) + "[S]  ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LogLines, ::testing::Values(
    LineCase{"KindRWhileNotRecording", false, LOG_KIND_R, "r", "-"},
    LineCase{"KindWWhileNotRecording", false, LOG_KIND_W, "w", "-"},
    LineCase{"KindSAlways", false, LOG_KIND_S, "Start", kStampS + "Start\r\n"},
    LineCase{"KindRWhileRecording", true, LOG_KIND_R, "Rx 90 50", std::string(kStamp) +
             "[R]  Rx 90 50\r\n"},
    LineCase{"KindWWhileRecording", true, LOG_KIND_W, "Tx 81 01", std::string(kStamp) +
             "[W]  Tx 81 01\r\n"},
    LineCase{"LineBreaksRemovedWithoutSeparator", false, LOG_KIND_S, "one\r\ntwo\nthree\r",
             kStampS + "onetwothree\r\n"},
    LineCase{"EmptyText", false, LOG_KIND_S, "", kStampS + "\r\n"},
    LineCase{"Text996Kept", false, LOG_KIND_S, std::string(996, 'a'),
             kStampS + std::string(996, 'a') + "\r\n"},
    LineCase{"Text997Cut", false, LOG_KIND_S, std::string(996, 'a') + "b",
             kStampS + std::string(996, 'a') + "\r\n"},
    LineCase{"LineBreaksDoNotCountTowardsTheLimit", false, LOG_KIND_S,
             "\n\n" + std::string(996, 'c'), kStampS + std::string(996, 'c') + "\r\n"},
    LineCase{"PercentSignAsWritten", false, LOG_KIND_S, "100 %s %d", kStampS + "100 %s %d\r\n"},
    LineCase{"OtherKindWhileRecordingWritesNoLine", true, 3, "x", ""},
    LineCase{"OtherKindWhileNotRecording", false, 3, "x", "-"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LogWriterTest, TheTimeStampHasAFourDigitYearAndTwoDigitsForTheRest) {
  // %.4d pads the year 987 to 0987; the other fields get two digits.
  cvi::SetFixedClock(cvi::SystemTime{987, 12, 31, 23, 59, 0});
  Record_SysMsg("x", LOG_KIND_S);
  EXPECT_EQ(Disk(SystemLog()), "[0987/12/31 23:59:00][S]  x\r\n");
}

TEST_F(LogWriterTest, LinesAreAppendedToAnExistingSystemLog) {
  std::ofstream(SystemLog(), std::ios::binary) << "earlier\r\n";
  Record_SysMsg("first", LOG_KIND_S);
  Record_SysMsg("second", LOG_KIND_S);
  EXPECT_EQ(Disk(SystemLog()), "earlier\r\n" + kStampS + "first\r\n" + kStampS + "second\r\n");
}

TEST_F(LogWriterTest, RecordingCanBeSwitchedOnAndOff) {
  vEnable_RecordDebugMsg();
  Record_SysMsg("on", LOG_KIND_R);
  vDisable_RecordDebugMsg();
  Record_SysMsg("off", LOG_KIND_R);
  EXPECT_EQ(Disk(SystemLog()), std::string(kStamp) + "[R]  on\r\n");
}

// SaveLogFile empties the named file, and it stays open across lines; a second SaveLogFile closes
// the first before opening the next, and after CloseLogFile lines go to SystemLog.txt again,
// opened and closed for each line.
TEST_F(LogWriterTest, ANamedLogIsEmptiedAndKeptOpenUntilClosed) {
  const fs::path named = folder_.Path() / "run.log";
  std::ofstream(named, std::ios::binary) << "old contents\r\n";
  SaveLogFile(named.c_str());
  EXPECT_GT(LogFileHandle, 0);
  EXPECT_EQ(Disk(named), "");
  Record_SysMsg("one", LOG_KIND_S);
  Record_SysMsg("two", LOG_KIND_S);
  EXPECT_GT(LogFileHandle, 0) << "still open";
  EXPECT_EQ(Disk(named), kStampS + "one\r\n" + kStampS + "two\r\n");
  EXPECT_FALSE(fs::exists(SystemLog()));

  const fs::path next = folder_.Path() / "next.log";
  SaveLogFile(next.c_str());
  Record_SysMsg("three", LOG_KIND_S);
  EXPECT_EQ(Disk(named), kStampS + "one\r\n" + kStampS + "two\r\n");
  EXPECT_EQ(Disk(next), kStampS + "three\r\n");

  CloseLogFile();
  EXPECT_EQ(LogFileHandle, 0);
  Record_SysMsg("four", LOG_KIND_S);
  EXPECT_EQ(Disk(SystemLog()), kStampS + "four\r\n");
  CloseLogFile();
  EXPECT_EQ(LogFileHandle, 0);
}

// A named log that cannot be opened is no log: the lines go to SystemLog.txt.
TEST_F(LogWriterTest, ANamedLogThatCannotBeOpenedLeavesNoLogOpen) {
  SaveLogFile((folder_.Path() / "no" / "such" / "folder.log").c_str());
  EXPECT_EQ(LogFileHandle, 0);
  Record_SysMsg("kept", LOG_KIND_S);
  EXPECT_EQ(Disk(SystemLog()), kStampS + "kept\r\n");
}

// A SystemLog.txt that cannot be opened loses the line; the next call tries again.
TEST_F(LogWriterTest, ASystemLogThatCannotBeOpenedLosesTheLineAndIsTriedAgain) {
  // A folder at the log's path makes the open fail; the CloseLogFile at the end of the call resets
  // the failed handle to 0, so the next call opens again.
  fs::create_directory(SystemLog());
  Record_SysMsg("lost", LOG_KIND_S);
  EXPECT_EQ(LogFileHandle, 0);
  fs::remove(SystemLog());
  Record_SysMsg("found", LOG_KIND_S);
  EXPECT_EQ(Disk(SystemLog()), kStampS + "found\r\n");
}

TEST_F(LogWriterTest, AFolderTooLongForThePathWritesNoLogAnywhere) {
  // The folder name alone, 1101 characters, is longer than the 1024-byte path buffer of
  // Record_SysMsg; an existing /SystemLog.txt skips the test, since a line written to it could not
  // be told apart.
  if (fs::exists("/SystemLog.txt")) GTEST_SKIP() << "/SystemLog.txt exists already";
  cvi::SetProjectDir(std::string("/") + std::string(1100, 'f'));
  Record_SysMsg("nowhere", LOG_KIND_S);
  const bool written = fs::exists("/SystemLog.txt");
  fs::remove("/SystemLog.txt");
  EXPECT_FALSE(written);
  EXPECT_EQ(LogFileHandle, 0);
}

// Without the program's folder there is no SystemLog.txt: the line is lost, and no log is
// written anywhere, least of all at the root of the file system.
TEST_F(LogWriterTest, WithoutTheProgramsFolderNoLogIsWrittenAnywhere) {
  if (fs::exists("/SystemLog.txt")) GTEST_SKIP() << "/SystemLog.txt exists already";
  // No project folder and an executable link to a file that is not there leave the program without
  // a folder.
  cvi::SetProjectDir("");
  cvi::SetExecutableLink((folder_.Path() / "no-executable").string());
  Record_SysMsg("nowhere", LOG_KIND_S);
  const bool written = fs::exists("/SystemLog.txt");
  fs::remove("/SystemLog.txt");
  EXPECT_FALSE(written);
  EXPECT_EQ(LogFileHandle, 0);
}

}  // namespace
