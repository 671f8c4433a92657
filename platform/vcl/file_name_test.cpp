#include "platform/vcl/file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vcl {
namespace {

namespace fs = std::filesystem;

struct Split {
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
  EXPECT_EQ(ExtractFilePath(GetParam().name) + ExtractFileName(GetParam().name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameSplit,
                         ::testing::Values(Split{"/opt/orvo/bin/Orvo_DownloadTool",
                                                 "/opt/orvo/bin/", "Orvo_DownloadTool"},
                                           Split{"/images/DSP v3.bin", "/images/", "DSP v3.bin"},
                                           Split{"Save.ini", "", "Save.ini"},
                                           Split{"/images/", "/images/", ""}, Split{"/", "/", ""},
                                           Split{"", "", ""}));

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

}  // namespace
}  // namespace vcl
