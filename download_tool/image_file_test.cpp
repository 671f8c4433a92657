#include "download_tool/image_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/pty/temp_folder.h"

namespace {

class ImageFileTest : public ::testing::Test {
 protected:
  std::string Write(std::size_t size) {
    const auto path = folder.Path() / "image.bin";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i));
    return path.string();
  }

  pty::TempFolder folder;
  TImageFile image;
};

TEST_F(ImageFileTest, ReadsAFileOfSeveralPiecesWhole) {
  ASSERT_TRUE(image.Open(Write(2500)));
  const long size = image.Size();
  EXPECT_EQ(size, 2500);
  ASSERT_EQ(image.ReadWhole(size), TImageFile::rrRead);
  ASSERT_EQ(image.Length(), 2500);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(image.Bytes()[i], static_cast<uint8_t>(i));
}

TEST_F(ImageFileTest, AFileThatEndsBeforeItsSizeIsNotTaken) {
  ASSERT_TRUE(image.Open(Write(100)));
  EXPECT_EQ(image.ReadWhole(101), TImageFile::rrShort);
  EXPECT_EQ(image.Length(), 100);
}

TEST_F(ImageFileTest, AMissingFileDoesNotOpen) {
  EXPECT_FALSE(image.Open((folder.Path() / "none.bin").string()));
  EXPECT_EQ(image.Size(), -1);
  EXPECT_EQ(image.ReadWhole(10), TImageFile::rrShort);
}

}  // namespace
