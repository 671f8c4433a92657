// One image of a run as the download worker holds it: its file while it is opened and read, then
// its bytes in memory of the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TImageFile {
 public:
  TImageFile() = default;
  ~TImageFile();
  TImageFile(const TImageFile&) = delete;
  TImageFile& operator=(const TImageFile&) = delete;

  // Opens `path` read-only as raw bytes. False when it cannot be opened or is no regular file.
  bool Open(const std::string& path);
  // The file's size, by seeking to its end and back to its start; -1 when it cannot be taken.
  long Size();
  enum TReadResult { rrRead, rrNoMemory, rrShort };
  // Reads the whole file into memory of its size, in reads of at most 1024 bytes, and closes it.
  // rrShort when the file ends (or cannot be read) before the size is reached.
  TReadResult ReadWhole(long size);
  // Releases the image's memory (and the file, if still open).
  void Release();

  const uint8_t* Bytes() const { return bytes_.get(); }
  int Length() const { return length_; }

 private:
  void CloseFile();

  std::FILE* file_ = nullptr;
  std::unique_ptr<uint8_t[]> bytes_;
  int length_ = 0;
};
