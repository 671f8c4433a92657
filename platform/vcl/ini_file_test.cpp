/*
 * Exercises TIniFile against real files in a temporary folder created for each process. Parameter
 * tables cover reads, writes, line-end handling and which section and key names are accepted, and
 * each write case checks the whole file afterwards. Separate tests cover failure paths: a missing
 * folder, a relative name, a folder standing where the file should be, a file-size limit, a value
 * holding a line break, symbolic links, a loop of links, and keeping the file's permissions.
 * ExpectWriteFails checks that a refused write throws with the full file name in its message, and
 * the callers then check that the old file and folder are unchanged.
 */
#include "platform/vcl/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/vcl/exception.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of the test binary in parallel from sharing a folder. SetUp
    // creates the folder but not Save.ini.
    folder_ = fs::temp_directory_path() / ("orvo_ini_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    file_ = (folder_ / "Save.ini").string();
  }
  // Removes the folder with everything in it, including any links made by a test.
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode writes the line ends exactly as given, so the cases can mix "\n", "\r\n" and "\r".
  void Put(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  // Returns nullopt when no file exists, which keeps a missing file apart from an empty one.
  std::optional<std::string> Contents() const {
    if (!fs::exists(file_)) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Lists every entry in the folder. Write tests use it to check that no temporary or extra file
  // is left behind.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Uses section FILE_PATH and key DSP_PTAH, so only the value and the file name vary.
  void ExpectWriteFails(TIniFile& ini, const std::string& value, const std::string& fullName) {
    ExpectWriteFails(ini, "FILE_PATH", "DSP_PTAH", value, fullName);
  }
  void ExpectWriteFails(TIniFile& ini, const std::string& section, const std::string& key,
                        const std::string& value, const std::string& fullName) {
    // A write that does not throw is recorded as a failure. Exceptions other than
    // EIniFileException are not caught and fail the test.
    try {
      ini.WriteString(section, key, value);
      ADD_FAILURE() << "the write did not fail";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message, "Unable to write to " + fullName);
    }
  }

  fs::path folder_;
  std::string file_;
};

// One read case: the file's text, the section and key asked for, and the expected result. "0" is
// the fallback.
struct Read {
  const char* what;
  const char* file;
  const char* section;
  const char* key;
  const char* expected;
};

// Prints the case with its file text escaped, so line ends are visible in failure output.
void PrintTo(const Read& read, std::ostream* out) {
  *out << "[" << read.section << "] " << read.key << " in " << ::testing::PrintToString(read.file);
}

class IniRead : public IniFileTest, public ::testing::WithParamInterface<Read> {};

// Every case writes its file first, so there is no missing-file case here.
TEST_P(IniRead, FindsTheValueOrGivesTheDefault) {
  Put(GetParam().file);
  EXPECT_EQ(TIniFile(file_).ReadString(GetParam().section, GetParam().key, "0"),
            GetParam().expected);
}

// Section lines and key lines are matched case-insensitively and trimmed of blanks. A key before
// any section, or under another section, is not found. The first of two equal keys wins. A "\r"
// inside "\n" text still splits lines: "[FILE_PATH]\nDSP_PTAH=/a\rCM_PTAH=/b" becomes three lines.
// An indented ';' line is a comment even when the key asked for is ";CM_PTAH".
INSTANTIATE_TEST_SUITE_P(
    Files, IniRead,
    ::testing::Values(
        Read{"KeyInItsSection", "[FILE_PATH]\r\nDSP_PTAH=/img/dsp.bin\r\n", "FILE_PATH", "DSP_PTAH",
             "/img/dsp.bin"},
        Read{"FileInLowerCase", "[file_path]\ndsp_ptah=/img/dsp.bin\n", "FILE_PATH", "DSP_PTAH",
             "/img/dsp.bin"},
        Read{"AskedInOtherCase", "[FILE_PATH]\nDSP_PTAH=/img/dsp.bin\n", "file_path", "Dsp_Ptah",
             "/img/dsp.bin"},
        Read{"MissingKey", "[FILE_PATH]\r\nDSP_PTAH=/a\r\n", "FILE_PATH", "CM_PTAH", "0"},
        Read{"KeyOfAnotherSection", "[Other]\nCM_PTAH=/a\n[FILE_PATH]\nDSP_PTAH=/b\n", "FILE_PATH",
             "CM_PTAH", "0"},
        Read{"KeyBeforeAnySection", "CM_PTAH=/a\n[FILE_PATH]\n", "FILE_PATH", "CM_PTAH", "0"},
        Read{"MissingSection", "[Other]\nCM_PTAH=/a\n", "FILE_PATH", "CM_PTAH", "0"},
        Read{"BlanksAroundNamesAndValue", "  [ FILE_PATH ]  \n  CM_PTAH  =  /my images/cm.bin  \n",
             "FILE_PATH", "CM_PTAH", "/my images/cm.bin"},
        Read{"QuotesAroundTheValue", "[FILE_PATH]\nCM_PTAH=\"/a b\"\n", "FILE_PATH", "CM_PTAH",
             "/a b"},
        Read{"EmptyValue", "[FILE_PATH]\nCM_PTAH=\n", "FILE_PATH", "CM_PTAH", ""},
        Read{"FirstOfTwoEntries", "[FILE_PATH]\nCM_PTAH=/first\nCM_PTAH=/second\n", "FILE_PATH",
             "CM_PTAH", "/first"},
        Read{"EqualsSignInTheValue", "[FILE_PATH]\nCM_PTAH=a=b\n", "FILE_PATH", "CM_PTAH", "a=b"},
        // A carriage return alone ends a line too.
        Read{"CarriageReturnsAlone", "[FILE_PATH]\rDSP_PTAH=/a\rCM_PTAH=/b\r", "FILE_PATH",
             "CM_PTAH", "/b"},
        Read{"CarriageReturnAmongLineFeeds", "[FILE_PATH]\nDSP_PTAH=/a\rCM_PTAH=/b", "FILE_PATH",
             "DSP_PTAH", "/a"},
        Read{"AnotherSectionBehindCarriageReturns",
             "[Other]\rCM_PTAH=/a\r[FILE_PATH]\r\nDSP_PTAH=/b\r\n", "FILE_PATH", "CM_PTAH", "0"},
        Read{"EmptyFile", "", "FILE_PATH", "CM_PTAH", "0"},
        // A line starting with ';' is a comment.
        Read{"CommentedOutKey", "[FILE_PATH]\n;CM_PTAH=/a\n", "FILE_PATH", "CM_PTAH", "0"},
        Read{"IndentedComment", "[FILE_PATH]\n  ;CM_PTAH=/a\n", "FILE_PATH", ";CM_PTAH", "0"},
        Read{"KeyAfterItsCommentedOutLine", "[FILE_PATH]\n;CM_PTAH=/a\nCM_PTAH=/b\n", "FILE_PATH",
             "CM_PTAH", "/b"}),
    [](const auto& info) { return std::string(info.param.what); });

// Reading must create neither the file nor the missing SavePath folder.
TEST_F(IniFileTest, ReadingAMissingFileGivesTheDefaultAndCreatesNothing) {
  EXPECT_EQ(TIniFile(file_).ReadString("FILE_PATH", "DSP_PTAH", "0"), "0");
  EXPECT_TRUE(FolderEntries().empty());
  EXPECT_EQ(TIniFile((folder_ / "SavePath" / "Save.ini").string())
                .ReadString("FILE_PATH", "DSP_PTAH", "0"),
            "0");
  EXPECT_TRUE(FolderEntries().empty());
}

// One write case. A nullopt `before` means there is no file, while an empty string means an empty
// file. `after` is the whole expected file.
struct Write {
  const char* what;
  std::optional<std::string> before;  // no file at all when empty
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// Prints the write and the old file text, or "no file".
void PrintTo(const Write& write, std::ostream* out) {
  *out << "[" << write.section << "] " << write.key << "=" << write.value << " into "
       << (write.before ? ::testing::PrintToString(*write.before) : "no file");
}

class IniWrite : public IniFileTest, public ::testing::WithParamInterface<Write> {};

// The folder must hold only Save.ini afterwards, so the write leaves no temporary file.
TEST_P(IniWrite, ChangesOnlyWhatItMust) {
  if (GetParam().before) Put(*GetParam().before);
  TIniFile(file_).WriteString(GetParam().section, GetParam().key, GetParam().value);
  EXPECT_EQ(Contents(), std::optional<std::string>(GetParam().after));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.ini"});
}

// A new or empty file gets "\r\n" line ends. A key added to an existing section goes after the
// section's last non-blank line, before the blank line that separates it from the next section. A
// replaced line is rebuilt as the trimmed key plus "=" plus the value, which drops the padding
// around "=" but keeps the key's spelling and its own line end. A missing section is preceded by a
// blank line only when the file's last line is not already blank.
INSTANTIATE_TEST_SUITE_P(
    Files, IniWrite,
    ::testing::Values(
        // A new file holds the section and the key.
        Write{"NoFile", std::nullopt, "FILE_PATH", "CM_PTAH", "/img/cm.bin",
              "[FILE_PATH]\r\nCM_PTAH=/img/cm.bin\r\n"},
        Write{"EmptyFile", "", "FILE_PATH", "CM_PTAH", "/img/cm.bin",
              "[FILE_PATH]\r\nCM_PTAH=/img/cm.bin\r\n"},
        // A missing key is added to its section, after its last entry.
        Write{"KeyAddedToItsSection", "[FILE_PATH]\r\nCM_PTAH=/img/cm.bin\r\n", "FILE_PATH",
              "DSP_PTAH", "/img/dsp.bin",
              "[FILE_PATH]\r\nCM_PTAH=/img/cm.bin\r\nDSP_PTAH=/img/dsp.bin\r\n"},
        Write{"KeyAddedAmongOtherSections",
              "; settings\n[Other]\nx = 1\n\n[file_path]\nMotor_PTAH = /m\n\n[Tail]\ny=2\n",
              "FILE_PATH", "DSP_PTAH", "/d",
              "; settings\n[Other]\nx = 1\n\n[file_path]\nMotor_PTAH = /m\nDSP_PTAH=/d\n\n[Tail]\n"
              "y=2\n"},
        // A present key has its value replaced on its own line; the key keeps its spelling.
        Write{"ValueReplacedKeyKeepsItsSpelling",
              "[file_path]\r\ndsp_ptah=/old.bin\r\nCM_PTAH=/c\r\n", "FILE_PATH", "DSP_PTAH",
              "/new.bin", "[file_path]\r\ndsp_ptah=/new.bin\r\nCM_PTAH=/c\r\n"},
        Write{"PaddedEntryReplaced", "[A]\nK=1\n[FILE_PATH]\n  DSP_PTAH = /old \n[B]\nK=2\n",
              "FILE_PATH", "DSP_PTAH", "/new", "[A]\nK=1\n[FILE_PATH]\nDSP_PTAH=/new\n[B]\nK=2\n"},
        // A missing section is added at the end, after a blank line.
        Write{"SectionAddedAfterABlankLine", "[Other]\r\nx=1\r\n", "FILE_PATH", "DSP_PTAH", "/d",
              "[Other]\r\nx=1\r\n\r\n[FILE_PATH]\r\nDSP_PTAH=/d\r\n"},
        Write{"SectionAddedAfterTheBlankLineThere", "[Other]\nx=1\n\n", "FILE_PATH", "DSP_PTAH",
              "/d", "[Other]\nx=1\n\n[FILE_PATH]\nDSP_PTAH=/d\n"},
        // A last line without its line end gets one before anything follows it.
        Write{"LineEndAddedBeforeANewKey", "[FILE_PATH]\nCM_PTAH=/c", "FILE_PATH", "DSP_PTAH", "/d",
              "[FILE_PATH]\nCM_PTAH=/c\nDSP_PTAH=/d\n"},
        Write{"LastLineReplacedWithoutItsEnd", "[FILE_PATH]\nCM_PTAH=/c", "FILE_PATH", "CM_PTAH",
              "/e", "[FILE_PATH]\nCM_PTAH=/e"}),
    [](const auto& info) { return std::string(info.param.what); });

// One line-end case. `reads` lists the expected value of each key named afterwards, including a
// key expected to be missing, which reads as "0".
struct LineEnds {
  const char* what;
  const char* before;
  const char* key;
  const char* value;
  const char* after;
  std::vector<std::pair<std::string, std::string>> reads;  // every key of FILE_PATH afterwards
};

// Prints the write and the old file text, escaped.
void PrintTo(const LineEnds& write, std::ostream* out) {
  *out << write.key << "=" << write.value << " into " << ::testing::PrintToString(write.before);
}

class IniLineEnds : public IniFileTest, public ::testing::WithParamInterface<LineEnds> {};

// The second, identical write must leave the file byte for byte the same, which shows the key
// written the first time is found again.
TEST_P(IniLineEnds, WrittenFileReadsBackEveryKey) {
  Put(GetParam().before);
  TIniFile ini(file_);
  ini.WriteString("FILE_PATH", GetParam().key, GetParam().value);
  EXPECT_EQ(Contents(), std::optional<std::string>(GetParam().after));
  for (const auto& [key, value] : GetParam().reads) {
    EXPECT_EQ(ini.ReadString("FILE_PATH", key, "0"), value) << key;
  }
  ini.WriteString("FILE_PATH", GetParam().key, GetParam().value);
  EXPECT_EQ(Contents(), std::optional<std::string>(GetParam().after)) << "written twice";
}

// A line ends at a line feed, a carriage return with a line feed or a carriage return alone; a
// line added ends like the file's first line and follows a line that has its end.
INSTANTIATE_TEST_SUITE_P(
    Files, IniLineEnds,
    ::testing::Values(LineEnds{"AddedAfterALastCarriageReturn",
                               "[FILE_PATH]\nCM_PTAH=/c\r",
                               "DSP_PTAH",
                               "/d",
                               "[FILE_PATH]\nCM_PTAH=/c\rDSP_PTAH=/d\n",
                               {{"CM_PTAH", "/c"}, {"DSP_PTAH", "/d"}}},
                      LineEnds{"CarriageReturnAfterTheSection",
                               "[FILE_PATH]\r",
                               "DSP_PTAH",
                               "/d",
                               "[FILE_PATH]\rDSP_PTAH=/d\r",
                               {{"DSP_PTAH", "/d"}}},
                      LineEnds{"ReplacedBetweenCarriageReturns",
                               "[FILE_PATH]\rCM_PTAH=/c\rDSP_PTAH=/d\r",
                               "CM_PTAH",
                               "/e",
                               "[FILE_PATH]\rCM_PTAH=/e\rDSP_PTAH=/d\r",
                               {{"CM_PTAH", "/e"}, {"DSP_PTAH", "/d"}}},
                      LineEnds{"SectionAfterALastLineWithoutItsEnd",
                               "[Other]\rx=1",
                               "DSP_PTAH",
                               "/d",
                               "[Other]\rx=1\r\r[FILE_PATH]\rDSP_PTAH=/d\r",
                               {{"DSP_PTAH", "/d"}, {"x", "0"}}},
                      LineEnds{"FirstLineEndsWithCrLf",
                               "[FILE_PATH]\r\nCM_PTAH=/c\rMotor_PTAH=/m\n",
                               "DSP_PTAH",
                               "/d",
                               "[FILE_PATH]\r\nCM_PTAH=/c\rMotor_PTAH=/m\nDSP_PTAH=/d\r\n",
                               {{"CM_PTAH", "/c"}, {"Motor_PTAH", "/m"}, {"DSP_PTAH", "/d"}}}),
    [](const auto& info) { return std::string(info.param.what); });

// The second write, in a different case, replaces the first key's line. The file keeps the section
// and key spelling of the first write.
TEST_F(IniFileTest, WrittenValueReadsBackWhateverTheCase) {
  TIniFile ini(file_);
  ini.WriteString("FILE_PATH", "Motor_PTAH", "/home/tech/My Images/motor v2.bin");
  ini.WriteString("file_path", "motor_ptah", "/home/tech/My Images/motor v3.bin");
  EXPECT_EQ(ini.ReadString("File_Path", "MOTOR_PTAH", "0"), "/home/tech/My Images/motor v3.bin");
  EXPECT_EQ(Contents(), "[FILE_PATH]\r\nMotor_PTAH=/home/tech/My Images/motor v3.bin\r\n");
}

// The SavePath folder does not exist, so the write fails. The failure must not create SavePath
// either.
TEST_F(IniFileTest, MissingFolderFailsWithTheFullFileName) {
  const std::string name = (folder_ / "SavePath" / "Save.ini").string();
  TIniFile ini(name);
  ExpectWriteFails(ini, "/d", name);
  EXPECT_TRUE(FolderEntries().empty());
}

// The message holds the name made absolute against the working directory. The working directory is
// restored afterwards so later tests run from the original one.
TEST_F(IniFileTest, RelativeNameIsReportedInFull) {
  const fs::path working = fs::current_path();
  fs::current_path(folder_);
  TIniFile ini("SavePath/Save.ini");
  ExpectWriteFails(ini, "/d", (folder_ / "SavePath/Save.ini").string());
  fs::current_path(working);
}

// A folder standing at the file's path must make the write fail, and that folder must remain with
// nothing added next to it.
TEST_F(IniFileTest, FailedReplaceLeavesNoTemporaryFile) {
  fs::create_directory(file_);  // a folder where the file should be
  TIniFile ini(file_);
  ExpectWriteFails(ini, "/d", file_);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.ini"});
  EXPECT_TRUE(fs::is_directory(file_));
}

// The old file is 38 bytes, under the 64-byte limit, while the new one holds a 200-character
// value. Exceeding RLIMIT_FSIZE raises SIGXFSZ, which terminates the process by default, so the
// signal is ignored and the write sees an error instead. Both the limit and the handler are
// restored before the checks.
TEST_F(IniFileTest, WriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
  const std::string old = "[FILE_PATH]\r\nCM_PTAH=/c\r\nDSP_PTAH=/d\r\n";
  Put(old);
  // Files may grow to 64 bytes only: the new file cannot be written whole.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TIniFile ini(file_);
  ExpectWriteFails(ini, std::string(200, 'x'), file_);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(Contents(), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.ini"});
}

// Written as is, this value would inject a second FILE_PATH section. It is refused before the file
// is touched.
TEST_F(IniFileTest, LineBreakInAValueIsRefusedAndChangesNothing) {
  const std::string old = "[FILE_PATH]\nCM_PTAH=/c\n";
  Put(old);
  TIniFile ini(file_);
  ExpectWriteFails(ini, "/img/a\n[FILE_PATH]\nCM_PTAH=/evil", file_);
  EXPECT_EQ(Contents(), old);
}

// A section and key pair used in the name tests.
struct Names {
  const char* what;
  const char* section;
  const char* key;
};

void PrintTo(const Names& names, std::ostream* out) {
  *out << ::testing::PrintToString(names.section) << " " << ::testing::PrintToString(names.key);
}

// One fixture serves both name suites through the aliases below.
class IniNames : public IniFileTest, public ::testing::WithParamInterface<Names> {};

using IniNamesThatFit = IniNames;
using IniNamesThatDoNotFit = IniNames;

// Each name that fits must write and then read back the same value.
TEST_P(IniNamesThatFit, AreWrittenAndReadBack) {
  TIniFile ini(file_);
  ini.WriteString(GetParam().section, GetParam().key, "/img/a.bin");
  EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "0"), "/img/a.bin");
}

// Only ']' is barred in a section name, so '[' and ';' may appear in it. In a key, '[' and ';' are
// barred only at the start, and blanks only at the ends.
INSTANTIATE_TEST_SUITE_P(Names, IniNamesThatFit,
                         ::testing::Values(Names{"OpeningBracketInSection", "a[b", "k"},
                                           Names{"SemicolonInSection", "S;x", "k"},
                                           Names{"ClosingBracketInKey", "S", "k]"},
                                           Names{"BlankInKey", "S", "my key"},
                                           Names{"SemicolonAtTheEndOfKey", "S", "k;"},
                                           Names{"OpeningBracketAtTheEndOfKey", "S", "k["}),
                         [](const auto& info) { return std::string(info.param.what); });

// A name that does not fit is refused, and the file stays byte for byte as it was.
TEST_P(IniNamesThatDoNotFit, AreRefusedAndChangeNothing) {
  const std::string old = "[FILE_PATH]\r\nCM_PTAH=/c\r\n";
  Put(old);
  TIniFile ini(file_);
  ExpectWriteFails(ini, GetParam().section, GetParam().key, "/d", file_);
  EXPECT_EQ(Contents(), old);
}

// Each case breaks one rule of SectionNameFits or KeyNameFits: ']', '=', a leading '[' or ';', a
// blank or tab at either end, or a line break.
INSTANTIATE_TEST_SUITE_P(
    Names, IniNamesThatDoNotFit,
    ::testing::Values(Names{"ClosingBracketInSection", "FILE]PATH", "DSP_PTAH"},
                      Names{"SectionBeginsWithBlank", " FILE_PATH", "DSP_PTAH"},
                      Names{"SectionEndsWithTab", "FILE_PATH\t", "DSP_PTAH"},
                      Names{"LineBreakInSection", "FILE\nPATH", "DSP_PTAH"},
                      Names{"EqualsSignInKey", "FILE_PATH", "DSP=PTAH"},
                      Names{"KeyBeginsWithOpeningBracket", "FILE_PATH", "[DSP_PTAH"},
                      Names{"KeyBeginsWithSemicolon", "FILE_PATH", ";DSP_PTAH"},
                      Names{"KeyEndsWithBlank", "FILE_PATH", "DSP_PTAH "},
                      Names{"KeyBeginsWithBlank", "FILE_PATH", " CM_PTAH"},
                      Names{"CarriageReturnInKey", "FILE_PATH", "DSP\rPTAH"}),
    [](const auto& info) { return std::string(info.param.what); });

// Each case rebuilds the folder: a sub folder (needed so that "sub/../settings.ini" resolves) and
// second.ini, a link to settings.ini. Save.ini is then linked to the case's target. The write must
// leave Save.ini a link with the same target and change the file the link chain ends at. An
// existing file with "\n" line ends gets "DSP_PTAH=/d\n" appended, and a missing one is created
// with "\r\n" line ends.
TEST_F(IniFileTest, WritingThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  const struct {
    const char* link;                   // what Save.ini points to
    std::optional<std::string> before;  // the file it names, when it exists
    const char* named;                  // that file, in the folder
  } cases[] = {
      {"settings.ini", "[FILE_PATH]\nCM_PTAH=/c\n", "settings.ini"},
      {"settings.ini", std::nullopt, "settings.ini"},
      {"sub/../settings.ini", std::nullopt, "settings.ini"},
      {"second.ini", std::nullopt, "settings.ini"},  // second.ini is a link to settings.ini
  };
  for (const auto& c : cases) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sub");
    fs::create_symlink("settings.ini", folder_ / "second.ini");
    fs::create_symlink(c.link, file_);
    if (c.before) std::ofstream(folder_ / c.named, std::ios::binary) << *c.before;
    TIniFile ini(file_);
    ini.WriteString("FILE_PATH", "DSP_PTAH", "/d");
    EXPECT_TRUE(fs::is_symlink(file_)) << c.link;
    EXPECT_EQ(fs::read_symlink(file_), c.link);
    std::ifstream in(folder_ / c.named, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), c.before ? *c.before + "DSP_PTAH=/d\n"
                                      : std::string("[FILE_PATH]\r\nDSP_PTAH=/d\r\n"))
        << c.link;
    EXPECT_EQ(ini.ReadString("FILE_PATH", "DSP_PTAH", "0"), "/d") << c.link;
  }
}

// Save.ini and loop.ini point at each other, so no file can be reached through them. The write
// fails, both links keep their targets, and no third entry appears.
TEST_F(IniFileTest, ALoopOfLinksFailsAndStays) {
  fs::create_symlink("loop.ini", file_);
  fs::create_symlink("Save.ini", folder_ / "loop.ini");
  TIniFile ini(file_);
  ExpectWriteFails(ini, "/d", file_);
  EXPECT_EQ(fs::read_symlink(file_), "loop.ini");
  EXPECT_EQ(fs::read_symlink(folder_ / "loop.ini"), "Save.ini");
  EXPECT_EQ(FolderEntries().size(), 2u);
}

// The file is set to owner read and write plus group read before the write, and must keep exactly
// those bits after it is replaced.
TEST_F(IniFileTest, ReplacedFileKeepsItsPermissions) {
  Put("[FILE_PATH]\nCM_PTAH=/c\n");
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TIniFile(file_).WriteString("FILE_PATH", "CM_PTAH", "/e");
  EXPECT_EQ(fs::status(file_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace vcl
