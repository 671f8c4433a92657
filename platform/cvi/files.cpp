/*
 * Gives the program an fopen with text-mode line ends, plus a table of write-only file handles.
 * fopen always opens the file in binary and refuses folders. For a text mode it wraps the raw
 * stream with fopencookie, so reads pass through ReadText and writes through WriteText, and
 * closing the wrapper closes the raw stream. CVI_OpenFile opens through that fopen and keeps the
 * stream in a process-wide map under the lowest free handle. CVI_WriteFile and CVI_CloseFile look
 * the handle up there.
 */
#include "platform/cvi/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "platform/cvi/errors.h"

namespace cvi {
namespace {

constexpr int kEndOfText = 0x1A;  // Ctrl-Z

// Text mode over a binary stream. The end-of-text byte is put back, so that every later read
// ends there too.
ssize_t ReadText(void* cookie, char* buffer, size_t size) {
  auto* raw = static_cast<std::FILE*>(cookie);
  size_t n = 0;
  while (n < size) {
    int c = std::getc(raw);
    if (c == EOF) break;
    // Pushing the byte back means the next call reads it first and returns 0 bytes, so the stream
    // stays at end of file.
    if (c == kEndOfText) {
      std::ungetc(c, raw);
      break;
    }
    // A CR followed by LF becomes one LF; a lone CR is kept and the byte after it is returned to
    // the stream; a CR at the very end is kept.
    if (c == '\r') {
      const int next = std::getc(raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, raw);
      }
    }
    buffer[n++] = static_cast<char>(c);
  }
  // An error is reported only when nothing was read; bytes read before it are returned first.
  if (n == 0 && std::ferror(raw)) return -1;
  return static_cast<ssize_t>(n);
}

ssize_t WriteText(void* cookie, const char* buffer, size_t size) {
  auto* raw = static_cast<std::FILE*>(cookie);
  for (size_t i = 0; i < size; ++i) {
    if ((buffer[i] == '\n' && std::putc('\r', raw) == EOF) || std::putc(buffer[i], raw) == EOF) {
      return i > 0 ? static_cast<ssize_t>(i) : -1;
    }
  }
  // The text stream hands on what it holds when it is flushed; so must this one.
  if (std::fflush(raw) != 0) return -1;
  return static_cast<ssize_t>(size);
}

int CloseText(void* cookie) {
  return std::fclose(static_cast<std::FILE*>(cookie));
}

std::map<int, std::FILE*>& Handles() {
  static std::map<int, std::FILE*> handles;
  return handles;
}

}  // namespace

std::FILE* fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  const std::string text(mode);
  const bool binary = text.find('b') != std::string::npos;
  // For a text mode "b" goes after the first character: "r+" becomes "rb+", "w" becomes "wb", so
  // the raw stream never translates.
  std::FILE* raw =
      std::fopen(path, binary ? mode : (text.substr(0, 1) + "b" + text.substr(1)).c_str());
  if (raw == nullptr) return nullptr;
  // A folder is no file there: "dir//" with an empty name opens nothing.
  struct stat status {};
  if (fstat(fileno(raw), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(raw);
    errno = EISDIR;
    return nullptr;
  }
  if (binary) return raw;
  std::FILE* translated =
      fopencookie(raw, mode, cookie_io_functions_t{ReadText, WriteText, nullptr, CloseText});
  // When wrapping fails the raw stream is closed, so nothing stays open.
  if (translated == nullptr) std::fclose(raw);
  return translated;
}

int CVI_OpenFile(const char* path, int readWriteMode, int action, int fileType) {
  // Any other mode, action or type is refused before the file is touched.
  if (readWriteMode != VAL_WRITE_ONLY || (action != VAL_TRUNCATE && action != VAL_APPEND) ||
      (fileType != VAL_BINARY && fileType != VAL_ASCII)) {
    return -1;
  }
  std::string mode = action == VAL_TRUNCATE ? "w" : "a";
  if (fileType == VAL_BINARY) mode += "b";
  std::FILE* file = fopen(path, mode.c_str());
  if (file == nullptr) return -1;
  int handle = 1;
  while (Handles().contains(handle)) ++handle;
  Handles()[handle] = file;
  return handle;
}

int CVI_WriteFile(int handle, const char* buffer, int count) {
  auto found = Handles().find(handle);
  if (found == Handles().end() || count < 0 || (buffer == nullptr && count > 0)) return -1;
  const size_t written = std::fwrite(buffer, 1, static_cast<size_t>(count), found->second);
  // The flush hands every byte to the system before returning; a short write or a failed flush
  // gives -1.
  if (std::fflush(found->second) != 0 || written != static_cast<size_t>(count)) return -1;
  return count;
}

int CVI_CloseFile(int handle) {
  auto found = Handles().find(handle);
  if (found == Handles().end()) return -1;
  const int result = std::fclose(found->second);
  // The handle is dropped even when fclose fails, so it cannot be closed twice.
  Handles().erase(found);
  return result == 0 ? 0 : -1;
}

int FileExists(const char* path, int* size) {
  if (size != nullptr) *size = 0;
  if (path == nullptr) return kErrorBadArgument;
  struct stat status {};
  // A missing file or a path through a non-folder counts as no file (0); any other stat failure
  // gives -1.
  if (stat(path, &status) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  if (S_ISDIR(status.st_mode)) return 0;
  if (size != nullptr)
    *size = status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
  return 1;
}

}  // namespace cvi
