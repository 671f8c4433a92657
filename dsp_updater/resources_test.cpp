// The resources as a reader of the built program finds them, without running it: the bytes of the
// ELF section .orvo.resources, found through the file's section headers.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

template <typename T>
std::optional<T> At(const std::string& file, std::size_t offset) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

// The bytes of the section so named in a 64-bit ELF file; nothing when it has none.
std::optional<std::string> SectionBytes(const char* path, std::string_view name) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  const auto header = At<Elf64_Ehdr>(file, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64) {
    return std::nullopt;
  }
  auto section = [&](std::size_t index) {
    return At<Elf64_Shdr>(file, header->e_shoff + index * header->e_shentsize);
  };
  const auto names = section(header->e_shstrndx);
  if (!names) return std::nullopt;
  for (std::size_t i = 0; i < header->e_shnum; ++i) {
    const auto candidate = section(i);
    if (!candidate) return std::nullopt;
    const std::size_t nameAt = names->sh_offset + candidate->sh_name;
    if (nameAt >= file.size() || file.c_str() + nameAt != name) continue;
    if (candidate->sh_offset + candidate->sh_size > file.size()) return std::nullopt;
    return file.substr(candidate->sh_offset, candidate->sh_size);
  }
  return std::nullopt;
}

TEST(Resources, TheBuiltProgramCarriesItsStringAndItsVersionBlock) {
  using namespace std::string_literals;
  EXPECT_EQ(SectionBytes(ORVO_UPDATER_PROGRAM, ".orvo.resources"),
            "String.65535=Orvo DSP FW Download\0"
            "Version.FileDescription=Orvo DSP FW Download\0"
            "Version.InternalName=Orvo DSP FW Download\0"
            "Version.ProductName=Orvo DSP FW Download\0"
            "Version.OriginalFilename=Orvo DSP FW Download.exe\0"
            "Version.FileVersion=1.0\0"
            "Version.ProductVersion=1.0\0"s);
}

}  // namespace
