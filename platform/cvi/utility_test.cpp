/*
 * Checks the utility library's program folder and clock, along with helpers from the formatting,
 * files and pauses headers: Fmt, FindPattern, numbered file handles, the line-end and Ctrl-Z rules
 * of the fopen these tests call, FileExists and the pause hook. The ProjectDir, SystemClock and
 * Pauses tests change process-wide settings and set them back before they end, so the tests after
 * them see the defaults again.
 */
#include "platform/cvi/utility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cvi/errors.h"
#include "platform/cvi/files.h"
#include "platform/cvi/formatting.h"
#include "platform/cvi/pauses.h"
#include "platform/serial/port_map.h"
#include "testing/pty/temp_folder.h"

namespace cvi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The file's bytes exactly as stored, read in binary so that no translation hides what a text-mode
// write put there.
std::string Disk(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the stream gives, read in blocks of `size` bytes up to its end.
std::string ReadToEnd(std::FILE* in, std::size_t size) {
  std::string got;
  std::vector<char> block(size);
  std::size_t n;
  while ((n = std::fread(block.data(), 1, size, in)) > 0) got.append(block.data(), n);
  return got;
}

TEST(Fmt, JoinsTextsAsTheFormatSays) {
  char out[64];
  // The result counts the arguments converted: two here, one below, and none for a format without
  // conversions.
  EXPECT_EQ(Fmt(out, "%s//%s", "/opt/orvo", "Tavrin_QLD.bin"), 2);
  EXPECT_STREQ(out, "/opt/orvo//Tavrin_QLD.bin");
  EXPECT_EQ(Fmt(out, "%s//Tavrin_QLD.bin", "/opt"), 1);
  EXPECT_STREQ(out, "/opt//Tavrin_QLD.bin");
  const char dir[16] = "/x";
  EXPECT_EQ(Fmt(out, "%s", dir), 1);
  EXPECT_STREQ(out, "/x");
  EXPECT_EQ(Fmt(out, "plain"), 0);
  EXPECT_STREQ(out, "plain");
}

TEST(Fmt, AFormatItCannotServeOrAResultTooLongGivesNothing) {
  char out[8];
  // A conversion given the wrong kind of argument fails and leaves the output empty.
  EXPECT_LT(Fmt(out, "%d", "1"), 0);
  EXPECT_STREQ(out, "");
  // Too few arguments, too many, and a lone '%' at the end are each refused.
  EXPECT_LT(Fmt(out, "%s%s", "a"), 0);
  EXPECT_LT(Fmt(out, "%s", "a", "b"), 0);
  EXPECT_LT(Fmt(out, "100%"), 0);
  EXPECT_EQ(Fmt(out, "%s", "1234567"), 1);  // seven characters and the terminator fit
  // Eight characters need nine bytes with the terminator, one more than `out` has.
  EXPECT_LT(Fmt(out, "%s", "12345678"), 0);
  EXPECT_STREQ(out, "");
}

// One row of the FindPattern table. A `length` of -1 searches to the text's end, and `found` is
// the match's index or -1. For example, "bc" in "abcabc" from start 2 is found at 4, while with
// length 2 only "ab" is searched and nothing is found.
struct PatternCase {
  const char* text;
  int start, length;
  const char* pattern;
  int caseSensitive, fromRight;
  int found;
  friend void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" in \"" << c.text << '"';
  }
};

class FindPatternTable : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FindPatternTable, FindsTheFirstOrLastOccurrence) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(FindPattern(c.text, c.start, c.length, c.pattern, c.caseSensitive, c.fromRight),
            c.found);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FindPatternTable, ::testing::Values(
    PatternCase{"Release/Debug Mode = 1\n", 0, -1, "Release/Debug Mode = ", 0, 0, 0},
    PatternCase{"release/debug MODE = 1\n", 0, -1, "Release/Debug Mode = ", 0, 0, 0},
    PatternCase{"release/debug MODE = 1\n", 0, -1, "Release/Debug Mode = ", 1, 0, -1},
    PatternCase{"xx Flash API File Name: a", 0, -1, "flash api file name: ", 0, 0, 3},
    PatternCase{"Release/Debug Mode =1", 0, -1, "Release/Debug Mode = ", 0, 0, -1},
    PatternCase{"abcabc", 0, -1, "bc", 0, 0, 1},
    PatternCase{"abcabc", 0, -1, "BC", 0, 1, 4},
    PatternCase{"abcabc", 2, -1, "bc", 0, 0, 4},
    PatternCase{"abcabc", 0, 3, "bc", 0, 0, 1},
    PatternCase{"abcabc", 0, 2, "bc", 0, 0, -1},
    PatternCase{"", 0, -1, "a", 0, 0, -1},
    PatternCase{"ab", 5, -1, "a", 0, 0, -1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

class FilesTest : public ::testing::Test {
 protected:
  fs::path File(const char* name) const { return folder_.Path() / name; }
  // Each test gets a folder of its own, and File names a path inside it.
  pty::TempFolder folder_;
};

TEST_F(FilesTest, TextModeWritesEachLineFeedAsCrLf) {
  const fs::path path = File("SystemLog.txt");
  // VAL_ASCII is text mode: each LF is written as CR LF, and a CR already before the LF is kept,
  // so "two\r\n" reaches the disk as "two\r\r\n".
  const int handle = CVI_OpenFile(path.c_str(), VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_ASCII);
  ASSERT_GE(handle, 1);
  // The count is of the 9 bytes handed in, not of the 11 that reach the disk.
  EXPECT_EQ(CVI_WriteFile(handle, "one\ntwo\r\n", 9), 9);
  EXPECT_EQ(Disk(path), "one\r\ntwo\r\r\n") << "on disk as soon as it is written";
  EXPECT_EQ(CVI_CloseFile(handle), 0);
  // A second close and a write through a closed handle both give -1.
  EXPECT_EQ(CVI_CloseFile(handle), -1);
  EXPECT_EQ(CVI_WriteFile(handle, "x", 1), -1);

  // VAL_APPEND keeps what is there, and the appended line is translated the same way.
  const int append = CVI_OpenFile(path.c_str(), VAL_WRITE_ONLY, VAL_APPEND, VAL_ASCII);
  ASSERT_GE(append, 1);
  EXPECT_EQ(CVI_WriteFile(append, "three\n", 6), 6);
  CVI_CloseFile(append);
  EXPECT_EQ(Disk(path), "one\r\ntwo\r\r\nthree\r\n");

  // VAL_TRUNCATE empties the file, and VAL_BINARY writes the LF untouched.
  const int truncate = CVI_OpenFile(path.c_str(), VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_BINARY);
  ASSERT_GE(truncate, 1);
  EXPECT_EQ(CVI_WriteFile(truncate, "raw\n", 4), 4);
  CVI_CloseFile(truncate);
  EXPECT_EQ(Disk(path), "raw\n");
}

TEST_F(FilesTest, FilesThatCannotBeOpenedGiveMinusOne) {
  EXPECT_EQ(CVI_OpenFile(File("no/such/folder.txt").c_str(), VAL_WRITE_ONLY, VAL_APPEND, VAL_ASCII),
            -1);
  EXPECT_EQ(CVI_OpenFile(File("a.txt").c_str(), 1, VAL_APPEND, VAL_ASCII), -1)
      << "reading is not served";
  EXPECT_EQ(CVI_OpenFile(File("a.txt").c_str(), VAL_WRITE_ONLY, 2, VAL_ASCII), -1);
  // None of the refused opens created the file.
  EXPECT_FALSE(fs::exists(File("a.txt")));
}

TEST_F(FilesTest, HandlesAreNumberedFromOne) {
  const int first = CVI_OpenFile(File("a").c_str(), VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_ASCII);
  const int second = CVI_OpenFile(File("b").c_str(), VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_ASCII);
  // These numbers hold whichever tests ran before only if closing a handle frees its number; the
  // earlier tests close every handle they open.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  CVI_CloseFile(first);
  CVI_CloseFile(second);
}

TEST_F(FilesTest, TheStandardStreamsTranslateLineEndsInTextModeOnly) {
  const fs::path path = File("Setting.ini");
  // Text-mode "w" adds a CR before each LF, even where one is already there.
  std::FILE* out = fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("Release/Debug Mode = 0\r\n", out);
  std::fclose(out);
  EXPECT_EQ(Disk(path), "Release/Debug Mode = 0\r\r\n");

  std::FILE* binary = fopen(path.c_str(), "wb");
  std::fputs("a\nb", binary);
  std::fclose(binary);
  EXPECT_EQ(Disk(path), "a\nb");

  std::string text = "a\r\nb\rc\r\r\n";
  text += std::string(4093, 'x') + "\r\n" + std::string(10, 'y') + "\r\n";  // CR LF across reads
  Put(path, text);
  // Reading with "r" turns each CR LF into LF, leaves a lone CR as it is, and turns "\r\r\n" into
  // "\r\n".
  std::FILE* in = fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  std::string got = ReadToEnd(in, 100);
  // A text-mode read stream refuses to seek, so fseek gives nonzero.
  EXPECT_NE(std::fseek(in, 0, SEEK_SET), 0);
  std::fclose(in);
  EXPECT_EQ(got, "a\nb\rc\r\n" + std::string(4093, 'x') + "\n" + std::string(10, 'y') + "\n");

  std::FILE* raw = fopen(path.c_str(), "rb");
  ASSERT_NE(raw, nullptr);
  got = ReadToEnd(raw, 100);
  std::fclose(raw);
  EXPECT_EQ(got, text);
  EXPECT_EQ(fopen(File("missing").c_str(), "r"), nullptr);
}

struct TextEndCase {
  const char* name;
  std::string onDisk;
  std::string read;  // in text mode
  friend void PrintTo(const TextEndCase& c, std::ostream* os) { *os << c.name; }
};

class TextModeEnd : public FilesTest, public ::testing::WithParamInterface<TextEndCase> {};

// Read in blocks of 1024 bytes, as the motor image is; reading on after the end gives nothing.
TEST_P(TextModeEnd, IsTheFirstCtrlZ) {
  // A CR just before the Ctrl-Z is delivered as a CR, since its LF lies past the end; only the
  // first Ctrl-Z counts.
  const fs::path path = File("motor.hex");
  Put(path, GetParam().onDisk);
  std::FILE* in = fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  const std::string got = ReadToEnd(in, 1024);
  // Clearing the end flag and reading again shows that the Ctrl-Z end stays: no byte after it is
  // ever delivered.
  std::clearerr(in);
  EXPECT_EQ(ReadToEnd(in, 1024), "");
  EXPECT_EQ(std::fgetc(in), EOF);
  std::fclose(in);
  EXPECT_EQ(got, GetParam().read);
}

// The file is read 4096 bytes at a time, and its text is handed on 8192 bytes at a time.
const std::string kBlock4K(4096, 'x');
// Ctrl-Z at the edges of those sizes: 4095 'x' put it last in the first 4096-byte read, and 4096
// 'x' put it first in the next. With 8191 'x' followed by CR LF, the pair is split between two
// 8192-byte hand-ons and must still become one LF.
const std::string kBlock8K(8192, 'x');

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextModeEnd, ::testing::Values(
    TextEndCase{"InTheMiddle", "ab\x1A" "cd\r\n", "ab"},
    TextEndCase{"AtTheEnd", ":00000001FF\r\n\x1A", ":00000001FF\n"},
    TextEndCase{"AsFirstByte", "\x1A" "ab\r\n", ""},
    TextEndCase{"AfterACarriageReturn", "ab\r\x1A\n", "ab\r"},
    TextEndCase{"AfterCrLf", "a\r\nb\r\n\x1A\r\n", "a\nb\n"},
    TextEndCase{"TheSecondOfTwo", "a\x1A" "b\x1A", "a"},
    TextEndCase{"LastOfTheFirstBlock", kBlock4K.substr(1) + "\x1A" "y", kBlock4K.substr(1)},
    TextEndCase{"FirstOfTheSecondBlock", kBlock4K + "\x1A" "y", kBlock4K},
    TextEndCase{"SecondOfTheSecondBlock", kBlock4K + "y\x1A" "y", kBlock4K + "y"},
    TextEndCase{"LastOfALargerBlock", kBlock8K.substr(1) + "\x1A" "y", kBlock8K.substr(1)},
    TextEndCase{"FirstAfterALargerBlock", kBlock8K + "\x1A" "y", kBlock8K},
    TextEndCase{"CrLfAcrossTheBlockBeforeIt", kBlock8K.substr(1) + "\r\n\x1A",
                kBlock8K.substr(1) + "\n"},
    TextEndCase{"None", "ab\r\n", "ab\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FilesTest, BinaryModeReadsOnPastCtrlZ) {
  const fs::path path = File("image.bin");
  // Ctrl-Z and CR LF both pass unchanged in binary mode.
  const std::string bytes = std::string("a") + '\x1A' + "b\r\n";
  Put(path, bytes);
  std::FILE* in = fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadToEnd(in, 1024), bytes);
  std::fclose(in);
}

TEST_F(FilesTest, AFolderDoesNotOpen) {
  for (const char* mode : {"r", "rb"}) {
    EXPECT_EQ(fopen(folder_.Path().c_str(), mode), nullptr) << mode;
    EXPECT_EQ(fopen((folder_.Path().string() + "//").c_str(), mode), nullptr) << mode;
  }
}

TEST_F(FilesTest, FileExistsForFilesOnly) {
  Put(File("Setting.ini"), "12345");
  int size = -1;
  // For a file, FileExists gives 1 and writes its size in bytes; a null size pointer is allowed.
  EXPECT_EQ(FileExists(File("Setting.ini").c_str(), &size), 1);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(FileExists(File("Setting.ini").c_str(), nullptr), 1);
  EXPECT_EQ(FileExists(File("missing").c_str(), &size), 0);
  // A missing file gives 0 and sets the size to 0; a folder and a path under a missing folder give
  // 0 as well.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(FileExists(folder_.Path().c_str(), &size), 0);
  EXPECT_EQ(FileExists(File("missing/below").c_str(), &size), 0);
}

TEST(ProjectDir, IsTheExecutablesFolderUnlessATestNamesOne) {
  char dir[4096];
  ASSERT_EQ(GetProjectDir(dir), 0);
  EXPECT_EQ(std::string(dir), serial::ProgramDirectory().string());
  EXPECT_NE(std::string(dir).back(), '/');

  SetProjectDir("/opt/orvo/");
  ASSERT_EQ(GetProjectDir(dir), 0);
  EXPECT_STREQ(dir, "/opt/orvo");
  char small[9];
  // The nine-character folder set above needs ten bytes with its terminator: nine fail and leave
  // the text empty, ten succeed.
  EXPECT_LT(GetProjectDir(small), 0);
  EXPECT_STREQ(small, "");
  char exact[10];
  EXPECT_EQ(GetProjectDir(exact), 0);
  // An empty folder restores the executable's own, so later tests see the default.
  SetProjectDir("");
  ASSERT_EQ(GetProjectDir(dir), 0);
  EXPECT_EQ(std::string(dir), serial::ProgramDirectory().string());
}

// The link that names the executable is read, not followed: its target need not exist.
TEST(ProjectDir, FailsWithAnEmptyTextWhenTheExecutablesPathCannotBeRead) {
  pty::TempFolder folder;
  // The link's target is never created; only the link's text is read, and the folder of that text
  // is the result.
  fs::create_symlink("/opt/orvo/Orvo DSP FW Download", folder.Path() / "exe");
  char dir[64] = "unchanged";
  SetExecutableLink((folder.Path() / "exe").string());
  EXPECT_EQ(GetProjectDir(dir), 0);
  EXPECT_STREQ(dir, "/opt/orvo");
  SetExecutableLink((folder.Path() / "missing").string());
  EXPECT_EQ(GetProjectDir(dir), kErrorNoProgramFolder);
  // The failing call empties the text left there by the call before.
  EXPECT_STREQ(dir, "");
  SetExecutableLink("");
  EXPECT_EQ(GetProjectDir(dir), 0);
  EXPECT_EQ(std::string(dir), serial::ProgramDirectory().string());
}

TEST(SystemClock, ReportsTheFixedTimeOrTheLocalTime) {
  // Every field differs from the others, so a swapped field would show.
  SetFixedClock(SystemTime{2024, 3, 5, 9, 7, 3});
  int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  ASSERT_EQ(GetSystemDate(&month, &day, &year), 0);
  ASSERT_EQ(CVI_GetSystemTime(&hours, &minutes, &seconds), 0);
  EXPECT_EQ(std::vector<int>({year, month, day, hours, minutes, seconds}),
            std::vector<int>({2024, 3, 5, 9, 7, 3}));

  SetFixedClock(std::nullopt);
  // The real clock is checked only by year and month, read just before, and the hour by its range.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ASSERT_EQ(GetSystemDate(&month, &day, &year), 0);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_EQ(month, local.tm_mon + 1);
  ASSERT_EQ(CVI_GetSystemTime(&hours, &minutes, &seconds), 0);
  EXPECT_GE(hours, 0);
  EXPECT_LE(hours, 23);
}

TEST(Pauses, AHookSeesEveryPauseAndMayLetItPass) {
  std::vector<Pause> seen;
  // A hook that returns false sees each pause and lets it pass without waiting.
  SetPauseHook([&](const Pause& pause) {
    seen.push_back(pause);
    return false;
  });
  const auto start = std::chrono::steady_clock::now();
  Delay(0.2);
  Sleep(10);
  Delay(5);
  // Delay(5) alone would take five seconds, so a total under one second shows that no pause
  // waited.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].kind, PauseKind::kDelay);
  EXPECT_DOUBLE_EQ(seen[0].seconds, 0.2);
  EXPECT_EQ(seen[1].kind, PauseKind::kSleep);
  // Sleep counts milliseconds and Delay seconds; the hook sees both in seconds, so 10 ms shows as
  // 0.01.
  EXPECT_DOUBLE_EQ(seen[1].seconds, 0.01);
  EXPECT_DOUBLE_EQ(seen[2].seconds, 5);

  // Returning true lets the pause really happen: 0.05 s plus 20 ms is at least 70 ms.
  SetPauseHook([](const Pause&) { return true; });
  const auto real = std::chrono::steady_clock::now();
  Delay(0.05);
  Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - real, 70ms);
  // Cleared so that no later test has its pauses reported to this test's hook.
  SetPauseHook(nullptr);
}

}  // namespace
}  // namespace cvi
