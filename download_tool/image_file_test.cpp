/*
 * Tests TImageFile against files in a temporary folder. It covers a read that spans several
 * 1024-byte pieces, a requested size larger than the file, a missing path, and refusal of a
 * folder, a pipe and a device. A symbolic link to a regular file is still accepted.
 */
#include "download_tool/image_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "testing/pty/temp_folder.h"

namespace {

class ImageFileTest : public ::testing::Test {
 protected:
  // Byte i holds i mod 256, so the read content can be checked by position.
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
  // 2500 bytes take three reads: 1024 + 1024 + 452.
  ASSERT_TRUE(image.Open(Write(2500)));
  const long size = image.Size();
  EXPECT_EQ(size, 2500);
  ASSERT_EQ(image.ReadWhole(size), TImageFile::rrRead);
  ASSERT_EQ(image.Length(), 2500);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(image.Bytes()[i], static_cast<uint8_t>(i));
}

TEST_F(ImageFileTest, AFileThatEndsBeforeItsSizeIsNotTaken) {
  ASSERT_TRUE(image.Open(Write(100)));
  // Asking for 101 bytes of a 100-byte file gives rrShort, but Length still reports the 100 bytes
  // that were read.
  EXPECT_EQ(image.ReadWhole(101), TImageFile::rrShort);
  EXPECT_EQ(image.Length(), 100);
}

TEST_F(ImageFileTest, AMissingFileDoesNotOpen) {
  EXPECT_FALSE(image.Open((folder.Path() / "none.bin").string()));
  // Without an open file, Size gives -1 and ReadWhole gives rrShort.
  EXPECT_EQ(image.Size(), -1);
  EXPECT_EQ(image.ReadWhole(10), TImageFile::rrShort);
}

TEST_F(ImageFileTest, OnlyARegularFileOpens) {
  EXPECT_FALSE(image.Open(folder.Path().string()));
  const auto pipe = folder.Path() / "pipe.bin";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Refused at once, though nobody writes to it; were the open to wait, a writer ends the wait.
  std::future<bool> opened =
      std::async(std::launch::async, [&] { return image.Open(pipe.string()); });
  // If the open blocks, opening the pipe's write end releases it so the test can finish.
  if (opened.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the open of a pipe waits for a writer";
    close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  }
  EXPECT_FALSE(opened.get());
  // A character device is not a regular file and is refused.
  EXPECT_FALSE(image.Open("/dev/null"));
  const auto link = folder.Path() / "link.bin";
  std::filesystem::create_symlink(Write(10), link);
  // The open follows the link, so fstat sees the regular target file.
  EXPECT_TRUE(image.Open(link.string()));
  EXPECT_EQ(image.Size(), 10);
}

}  // namespace
