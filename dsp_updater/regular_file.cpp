/*
 * Checks what stands at a path before opening it, so that cvi::fopen gets only a regular file or
 * an absent one.
 */
#include "dsp_updater/regular_file.h"

#include <filesystem>

#include "platform/cvi/files.h"

std::FILE* OpenRegularFile(const char* path, const char* mode) {
  std::error_code error;
  // status follows links; a missing path gives not_found without throwing, and any other failure
  // gives none, which is refused.
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (type != std::filesystem::file_type::regular &&
      type != std::filesystem::file_type::not_found) {
    return nullptr;
  }
  return cvi::fopen(path, mode);
}
