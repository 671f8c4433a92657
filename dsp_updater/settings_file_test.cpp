#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "dsp_updater/LogFunc.h"
#include "platform/cvi/utility.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kDefaultFile =
    "Version Name: Orvo DSP FW Download Ver 2.0.2\r\r\n"
    "Release/Debug Mode = 0\r\r\n"
    "Flash API File Name: Tavrin_QLD.bin\r\r\n";

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(ts_SystemDefParamGp, 0, sizeof ts_SystemDefParamGp);
    cvi::SetProjectDir(folder_.Path().string());
  }
  void TearDown() override {
    cvi::SetProjectDir("");
    cvi::SetExecutableLink("");
  }

  fs::path SettingIni() const { return folder_.Path() / "Setting.ini"; }
  void Put(const std::string& bytes) const {
    std::ofstream(SettingIni(), std::ios::binary) << bytes;
  }
  std::string Disk() const {
    std::ifstream in(SettingIni(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Text(int row) { return ts_SystemDefParamGp[row].cStr; }
  static int Number(int row) { return ts_SystemDefParamGp[row].s32Val; }
  // Loads the settings where no settings file can be named: the rows get the defaults, and no
  // file is written, least of all at the root of the file system.
  static void LoadNamingNoFile() {
    IntLoad_DefSetting();
    EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
    EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
    const bool written = fs::exists("/Setting.ini");
    fs::remove("/Setting.ini");
    EXPECT_FALSE(written);
  }

  pty::TempFolder folder_;
};

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsAreUsedAndWritten) {
  EXPECT_EQ(IntLoad_DefSetting(), 1);
  EXPECT_EQ(Disk(), kDefaultFile);
  EXPECT_EQ(Text(PARAM_VERSION_NAME), "Orvo DSP FW Download Ver 2.0.2");
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
  EXPECT_EQ(Number(PARAM_VERSION_NAME), 0) << "a row uses only the field of its type";
  EXPECT_STREQ(ts_SystemDefParamGp[PARAM_DEBUG_MODE].cStr, "");
}

// The file the defaults writer made is read back as the defaults.
TEST_F(SettingsFileTest, TheWrittenDefaultsReadBackAsTheDefaults) {
  Put(kDefaultFile);
  IntLoad_DefSetting();
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
  EXPECT_EQ(Disk(), kDefaultFile);
}

struct SettingCase {
  const char* name;
  std::string file;
  int debugMode;
  std::string loaderFile;
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsFileCases : public SettingsFileTest,
                          public ::testing::WithParamInterface<SettingCase> {};

// Each file is read as the rows show, and is never written again.
TEST_P(SettingsFileCases, GiveTheseRows) {
  Put(GetParam().file);
  IntLoad_DefSetting();
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), GetParam().debugMode);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), GetParam().loaderFile);
  EXPECT_EQ(Text(PARAM_VERSION_NAME), "Orvo DSP FW Download Ver 2.0.2");
  EXPECT_EQ(Disk(), GetParam().file);
}

const std::string kLoader = "Tavrin_QLD.bin";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SettingsFileCases, ::testing::Values(
    SettingCase{"Empty", "", 0, kLoader},
    SettingCase{"DebugOn", "Release/Debug Mode = 1\r\n", 1, kLoader},
    SettingCase{"DebugKeyInLowerCase", "release/debug mode = 1\n", 1, kLoader},
    SettingCase{"DebugTwo", "Release/Debug Mode = 2\n", 2, kLoader},
    SettingCase{"DebugWord", "Release/Debug Mode = on\n", 0, kLoader},
    SettingCase{"DebugWithoutTheBlank", "Release/Debug Mode =1\n", 0, kLoader},
    SettingCase{"DebugNegative", "Release/Debug Mode = -1\n", -1, kLoader},
    SettingCase{"DebugAfterBlanksBeforeLetters", "Release/Debug Mode =   7x\n", 7, kLoader},
    SettingCase{"DebugBeyondTheRange", "Release/Debug Mode = 4294967297\n", 0, kLoader},
    SettingCase{"TextBeforeTheKey", "# Flash API File Name: Loader.bin\n", 0, "Loader.bin"},
    SettingCase{"BlanksKept", "Flash API File Name:  a b \n", 0, " a b "},
    SettingCase{"EveryCarriageReturnAtTheEndGoes", "Flash API File Name: x\r\r\r\n", 0, "x"},
    SettingCase{"InnerCarriageReturnStays", "Flash API File Name: a\rb\n", 0, "a\rb"},
    SettingCase{"LastLineWithoutLineEnd", "Release/Debug Mode = 1\nFlash API File Name: last",
                1, "last"},
    SettingCase{"FirstOfTwoLinesCounts", "Flash API File Name: one\nFlash API File Name: two\n"
                "Release/Debug Mode = 1\nRelease/Debug Mode = 0\n", 1, "one"},
    SettingCase{"ALineOfBothKeysSetsTheDebugRow",
                "Release/Debug Mode = 1 Flash API File Name: x\n", 1, kLoader},
    SettingCase{"ALineOfBothKeysSetsTheLoaderOnceDebugIsSet",
                "Release/Debug Mode = 1\nRelease/Debug Mode = 0 Flash API File Name: x\n", 1,
                "x"},
    SettingCase{"VersionLineHasNoEffect", "Version Name: Something else\n", 0, kLoader},
    SettingCase{"LoaderKeyWithNothingBehind", "Flash API File Name: \n", 0, ""},
    SettingCase{"DebugKeyWithNothingBehind", "Release/Debug Mode = \n", 0, kLoader},
    SettingCase{"LongLineInPieces",
                std::string(1023, 'x') + "Release/Debug Mode = 1\n", 1, kLoader},
    SettingCase{"LongValueCut", "Flash API File Name: " + std::string(300, 'n') + "\n", 0,
                std::string(255, 'n')}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SettingsFileTest, ALongerValueKeepsItsFirst255Characters) {
  EXPECT_EQ(IntStringToParam(std::string(255, 'a').c_str(), PARAM_TYPE_STRING, 2), 1);
  EXPECT_EQ(Text(2), std::string(255, 'a'));
  IntStringToParam((std::string(255, 'b') + "c").c_str(), PARAM_TYPE_STRING, 2);
  EXPECT_EQ(Text(2), std::string(255, 'b'));
}

// A settings file that is a folder: there is no file to read and none can be written.
TEST_F(SettingsFileTest, AFileThatCannotBeWrittenLeavesTheDefaultsInTheRows) {
  fs::create_directory(SettingIni());
  EXPECT_EQ(IntLoad_DefSetting(), 1);
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
  EXPECT_TRUE(fs::is_directory(SettingIni()));
}

// A program folder that does not fit the path's buffer names no file: nothing is read, and
// nothing is written, least of all at the root of the file system.
TEST_F(SettingsFileTest, AFolderTooLongForThePathWritesNoFileAnywhere) {
  if (fs::exists("/Setting.ini")) GTEST_SKIP() << "/Setting.ini exists already";
  cvi::SetProjectDir(std::string("/") + std::string(1100, 'f'));
  LoadNamingNoFile();
}

struct LongFolderCase {
  const char* name;
  std::size_t folderLength;
  bool said;  // the line on standard error
  friend void PrintTo(const LongFolderCase& c, std::ostream* os) { *os << c.name; }
};

class LongFolder : public SettingsFileTest, public ::testing::WithParamInterface<LongFolderCase> {};

// The settings path takes 1023 characters: the folder and "/Setting.ini". A longer one is said
// in one line, and the defaults are used.
TEST_P(LongFolder, IsSaidInOneLineOnStandardError) {
  std::string folder(GetParam().folderLength, 'f');
  folder[0] = '/';
  cvi::SetProjectDir(folder);
  testing::internal::CaptureStderr();
  IntLoad_DefSetting();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, GetParam().said ? folder +
                                        "/Setting.ini: path longer than 1023 characters; the "
                                        "default settings are used\n"
                                  : "");
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LongFolder, ::testing::Values(
    LongFolderCase{"ThePathJustFits", 1011, false},
    LongFolderCase{"ThePathOneCharacterTooLong", 1012, true},
    LongFolderCase{"TheFolderTooLongForItsOwnBuffer", 1100, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Without the program's folder there is no settings file: the defaults are used, and no file is
// read or written, least of all at the root of the file system.
TEST_F(SettingsFileTest, WithoutTheProgramsFolderNoFileIsWrittenAnywhere) {
  if (fs::exists("/Setting.ini")) GTEST_SKIP() << "/Setting.ini exists already";
  cvi::SetProjectDir("");
  cvi::SetExecutableLink((folder_.Path() / "no-executable").string());
  LoadNamingNoFile();
}

// Loads the settings on a thread of its own. A load still running after two seconds is taken for
// blocked: `unblock` lets it end, and the result is false.
bool LoadsWithoutBlocking(const std::function<void()>& unblock) {
  auto load = std::async(std::launch::async, IntLoad_DefSetting);
  if (load.wait_for(2s) == std::future_status::ready) return true;
  unblock();
  load.wait();
  return false;
}

// Something other than a regular file standing where the settings file belongs, held by the test
// so that a reader or a writer would not wait at the open, only at the read.
class Standing {
 public:
  virtual ~Standing() = default;
  virtual void Unblock() = 0;           // ends a read that waits
  virtual bool SomethingWritten() = 0;  // into what stands there
  virtual bool StillStands() const = 0;
};

class Fifo : public Standing {
 public:
  Fifo(const fs::path& at, const fs::path& fifo) : at_(at) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    if (at != fifo) fs::create_symlink(fifo, at);
    reader_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  }
  ~Fifo() override {
    close(reader_);
    Unblock();
  }
  void Unblock() override {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }
  bool SomethingWritten() override {
    char byte;
    return read(reader_, &byte, 1) > 0;
  }
  bool StillStands() const override { return fs::is_fifo(at_); }

 private:
  fs::path at_;
  int reader_ = -1, writer_ = -1;
};

class Terminal : public Standing {
 public:
  explicit Terminal(const fs::path& at) : pair_(at), at_(at) {}
  void Unblock() override { pair_.CloseMaster(); }
  bool SomethingWritten() override { return !pair_.NothingWritten(); }
  bool StillStands() const override {
    return fs::is_symlink(at_) && fs::read_symlink(at_) == pair_.SlavePath();
  }

 private:
  pty::PtyPair pair_;
  fs::path at_;
};

struct StandingCase {
  const char* name;
  std::function<std::unique_ptr<Standing>(const fs::path& settings)> make;
  friend void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }
};

class NotARegularFile : public SettingsFileTest,
                        public ::testing::WithParamInterface<StandingCase> {};

// Neither read (which would wait for text without end) nor written (opening a FIFO for writing
// waits for a reader, and a terminal is no place for settings): the defaults are used.
TEST_P(NotARegularFile, IsNeitherReadNorWritten) {
  std::unique_ptr<Standing> standing = GetParam().make(SettingIni());
  EXPECT_TRUE(LoadsWithoutBlocking([&] { standing->Unblock(); })) << "the load waited";
  EXPECT_FALSE(standing->SomethingWritten());
  EXPECT_TRUE(standing->StillStands());
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "Tavrin_QLD.bin");
  EXPECT_EQ(Text(PARAM_VERSION_NAME), "Orvo DSP FW Download Ver 2.0.2");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NotARegularFile, ::testing::Values(
    StandingCase{"Fifo", [](const fs::path& at) { return std::make_unique<Fifo>(at, at); }},
    StandingCase{"LinkToAFifo", [](const fs::path& at) {
                   return std::make_unique<Fifo>(at, at.parent_path() / "settings.fifo"); }},
    StandingCase{"LinkToATerminal", [](const fs::path& at) {
                   return std::make_unique<Terminal>(at); }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SettingsFileTest, ALinkToARegularFileIsReadAsTheSettings) {
  std::ofstream(folder_.Path() / "kept.ini", std::ios::binary) << "Release/Debug Mode = 1\n";
  fs::create_symlink(folder_.Path() / "kept.ini", SettingIni());
  IntLoad_DefSetting();
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 1);
}

// The current values are not written into a FIFO either.
TEST_F(SettingsFileTest, TheCurrentValuesAreNotWrittenIntoAFifo) {
  Fifo fifo(SettingIni(), SettingIni());
  vSave_DefSetting(0);
  EXPECT_FALSE(fifo.SomethingWritten());
}

TEST_F(SettingsFileTest, TheCurrentValuesWriterWritesEachRowWithCrLf) {
  IntLoad_DefSetting();
  IntStringToParam("1", PARAM_TYPE_INT, PARAM_DEBUG_MODE);
  IntStringToParam("Other.bin", PARAM_TYPE_STRING, PARAM_FLASH_API_FILE);
  vSave_DefSetting(0);
  EXPECT_EQ(Disk(),
            "Version Name: Orvo DSP FW Download Ver 2.0.2\r\n"
            "Release/Debug Mode = 1\r\n"
            "Flash API File Name: Other.bin\r\n");
  vSave_DefSetting(7);
  EXPECT_EQ(Disk(),
            "Version Name: Orvo DSP FW Download Ver 2.0.2\r\n"
            "Release/Debug Mode = 1\r\n"
            "Flash API File Name: Other.bin\r\n")
      << "another mode writes nothing";
  vSave_DefSetting(1);
  EXPECT_EQ(Disk(), kDefaultFile);
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 0) << "the defaults are back in the rows";
}

TEST_F(SettingsFileTest, RowsAsTextByType) {
  char out[256] = "unchanged";
  IntStringToParam("-42", PARAM_TYPE_INT, 1);
  EXPECT_EQ(IntParamToString(out, PARAM_TYPE_INT, 1), 1);
  EXPECT_STREQ(out, "-42");
  IntStringToParam(" 2.5x", PARAM_TYPE_FLOAT, 0);
  EXPECT_FLOAT_EQ(ts_SystemDefParamGp[0].f32Val, 2.5f);
  IntParamToString(out, PARAM_TYPE_FLOAT, 0);
  EXPECT_STREQ(out, "2.500000");
  IntStringToParam("no number", PARAM_TYPE_FLOAT, 0);
  EXPECT_FLOAT_EQ(ts_SystemDefParamGp[0].f32Val, 2.5f);
  IntStringToParam("abc", PARAM_TYPE_STRING, 2);
  IntParamToString(out, PARAM_TYPE_STRING, 2);
  EXPECT_STREQ(out, "abc");

  std::strcpy(out, "unchanged");
  EXPECT_EQ(IntParamToString(out, 3, 2), 1);
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(IntStringToParam("5", 3, 1), 1);
  EXPECT_EQ(Number(1), -42) << "another type stores nothing";
}

// The reader takes any stream, as from memory.
TEST_F(SettingsFileTest, TheReaderTakesAnyStream) {
  char text[] = "Release/Debug Mode = 1\r\nFlash API File Name: mem.bin\r\n";
  std::FILE* stream = fmemopen(text, std::strlen(text), "rb");
  ASSERT_NE(stream, nullptr);
  vLoad_FromDefSettingFile(stream);
  std::fclose(stream);
  EXPECT_EQ(Number(PARAM_DEBUG_MODE), 1);
  EXPECT_EQ(Text(PARAM_FLASH_API_FILE), "mem.bin");
  EXPECT_EQ(Text(PARAM_VERSION_NAME), "Orvo DSP FW Download Ver 2.0.2");
  EXPECT_FALSE(fs::exists(SettingIni()));
}

}  // namespace
