#include "download_tool/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <new>

namespace {

constexpr std::size_t kReadPiece = 1024;

}  // namespace

TImageFile::~TImageFile() {
  Release();
}

bool TImageFile::Open(const std::string& path) {
  CloseFile();
  // Only a regular file is an image. A folder opens here and then reads as a file of an
  // impossible size; a pipe or a device would hold the run up or never end. Opened without
  // waiting, so that a pipe without a writer is refused at once.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return false;
  }
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) close(fd);
  return file_ != nullptr;
}

long TImageFile::Size() {
  if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_SET) != 0) return -1;
  return size;
}

TImageFile::TReadResult TImageFile::ReadWhole(long size) {
  if (file_ == nullptr || size <= 0) return rrShort;
  if (size > INT_MAX) return rrNoMemory;
  bytes_.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(size)]);
  if (!bytes_) return rrNoMemory;
  std::size_t done = 0;
  const auto wanted = static_cast<std::size_t>(size);
  while (done < wanted) {
    const std::size_t piece = std::min(kReadPiece, wanted - done);
    const std::size_t got = std::fread(bytes_.get() + done, 1, piece, file_);
    if (got == 0) break;
    done += got;
  }
  CloseFile();
  length_ = static_cast<int>(done);
  return done == wanted ? rrRead : rrShort;
}

void TImageFile::Release() {
  CloseFile();
  bytes_.reset();
  length_ = 0;
}

void TImageFile::CloseFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}
