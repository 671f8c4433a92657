/*
 * Tests the file-name helpers. A table of names checks that the path and name parts split at the
 * last '/' and join back into the input. Folder tests work in a per-process scratch folder under
 * the system temp directory, checking DirectoryExists and CreateDir against a new folder, a
 * missing parent, a plain file and names holding NUL bytes.
 */
#include "platform/vcl/file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vcl {
namespace {

namespace fs = std::filesystem;

struct Split {
  const char* what;
  const char* name;
  const char* path;
  const char* file;
};

void PrintTo(const Split& split, std::ostream* out) {
  *out << '"' << split.name << '"';
}

class FileNameSplit : public ::testing::TestWithParam<Split> {};

TEST_P(FileNameSplit, IntoFolderWithSeparatorAndName) {
  EXPECT_EQ(ExtractFilePath(GetParam().name), GetParam().path);
  EXPECT_EQ(ExtractFileName(GetParam().name), GetParam().file);
  // The two parts must rejoin to the input. For example, "/images/" splits into "/images/" and "",
  // so no character is lost or doubled at the separator.
  EXPECT_EQ(ExtractFilePath(GetParam().name) + ExtractFileName(GetParam().name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameSplit,
    ::testing::Values(Split{"ProgramInItsFolder", "/opt/orvo/bin/Orvo_DownloadTool",
                            "/opt/orvo/bin/", "Orvo_DownloadTool"},
                      Split{"NameWithBlank", "/images/DSP v3.bin", "/images/", "DSP v3.bin"},
                      Split{"NameWithoutFolder", "Save.ini", "", "Save.ini"},
                      Split{"FolderWithoutName", "/images/", "/images/", ""},
                      Split{"Root", "/", "/", ""}, Split{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs in different processes apart. Each test gets the folder fresh from
    // SetUp, and TearDown removes it.
    root_ = fs::temp_directory_path() / ("orvo_folder_" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(FolderTest, CreateDirMakesOneFolderThatThenExists) {
  const std::string folder = (root_ / "SavePath").string();
  EXPECT_FALSE(DirectoryExists(folder));
  EXPECT_TRUE(CreateDir(folder));
  EXPECT_TRUE(DirectoryExists(folder));
  // Creating a folder that already exists fails.
  EXPECT_FALSE(CreateDir(folder));
}

TEST_F(FolderTest, CreateDirNeedsTheParent) {
  EXPECT_FALSE(CreateDir((root_ / "missing" / "SavePath").string()));
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(FolderTest, AFileIsNoFolder) {
  std::ofstream(root_ / "SavePath") << "x";
  EXPECT_FALSE(DirectoryExists((root_ / "SavePath").string()));
  EXPECT_FALSE(CreateDir((root_ / "SavePath").string()));
}

TEST_F(FolderTest, ANameWithANulByteNamesNoFolderAndIsNotCreated) {
  fs::create_directory(root_ / "SavePath");
  const std::string prefix = (root_ / "SavePath").string();
  // The explicit lengths keep the NUL bytes, because a plain "\0" literal would convert to an
  // empty string.
  for (const std::string& name : {prefix + std::string("\0", 1), prefix + std::string("\0/sub", 5),
                                  (root_ / "a").string() + std::string("\0b", 2)}) {
    EXPECT_FALSE(DirectoryExists(name)) << ::testing::PrintToString(name);
    EXPECT_FALSE(CreateDir(name)) << ::testing::PrintToString(name);
  }
  // The listing below shows that none of these calls created anything inside the scratch folder.
  EXPECT_FALSE(CreateDir((root_ / "SavePath").string() + std::string("/new\0", 5)));
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) entries.push_back(entry.path());
  EXPECT_EQ(entries, std::vector<fs::path>{root_ / "SavePath"});
}

}  // namespace
}  // namespace vcl
