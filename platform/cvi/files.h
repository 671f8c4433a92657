// Files as the program's platform keeps them. A file opened in text mode stores each line feed as
// CR LF and reads each CR LF back as a line feed, and its text ends at the first Ctrl-Z (0x1A),
// the old end-of-file mark; binary mode keeps every byte as it is.
#pragma once

#include <cstdio>

namespace cvi {

// The standard library's fopen with the platform's text mode: a mode without "b" ("r", "w",
// "a", with or without "+") translates line ends as above; a text-mode file cannot seek. A folder
// does not open, as on the program's platform.
std::FILE* fopen(const char* path, const char* mode);

// Files by handle, for writing. Handles are 1 and up; -1 is a failure.
inline constexpr int VAL_WRITE_ONLY = 2;  // the only access served
inline constexpr int VAL_TRUNCATE = 0;    // empties the file
inline constexpr int VAL_APPEND = 1;      // writes at its end
inline constexpr int VAL_BINARY = 0;
inline constexpr int VAL_ASCII = 1;  // text mode

// Opens (creating it when missing) or fails with -1.
int CVI_OpenFile(const char* path, int readWriteMode, int action, int fileType);
// The number of bytes written, each one on disk when it returns; -1 on failure.
int CVI_WriteFile(int handle, const char* buffer, int count);
// 0, or -1 for a handle that is not open.
int CVI_CloseFile(int handle);

// 1 when a file (not a folder) exists at `path`, with its size in `size` (which may be null),
// 0 when none does, negative when that cannot be told.
int FileExists(const char* path, int* size);

}  // namespace cvi
