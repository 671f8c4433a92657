// The INI service on any file: a first byte that chooses how the file lies ('f' a plain file, 'm'
// no file, 'l' a link to the file, 'n' a link to nowhere), then NUL-separated the section, the key
// and the value to write, and the file's content. Every key of the file is read before and after
// the write: the value written comes back (blanks around it and one pair of quotes removed), every
// other key keeps its value, a second write of the same key changes nothing, a refused write
// leaves the file as it was, a link stays a link, and only names the format cannot hold are
// refused.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/ini_file.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kAbsent[] = "\x01(absent)";
constexpr std::size_t kMostNames = 12;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool Padded(std::string_view name) {
  return name != Trim(name);
}

bool SectionHoldable(std::string_view name) {
  return !HasLineBreak(name) && name.find(']') == std::string_view::npos && !Padded(name);
}

bool KeyHoldable(std::string_view name) {
  return !HasLineBreak(name) && name.find('=') == std::string_view::npos && !Padded(name) &&
         (name.empty() || (name.front() != '[' && name.front() != ';'));
}

// What reading gives for a value written.
std::string ReadBack(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Section and key names as the file's lines suggest them, cut at any line end.
void NamesIn(const std::string& text, std::set<std::string>& sections,
             std::set<std::string>& keys) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    if (!line.empty() && line.front() == '[') {
      if (sections.size() < kMostNames) {
        sections.insert(std::string(Trim(line.substr(1, line.find(']') - 1))));
      }
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      if (keys.size() < kMostNames) keys.insert(std::string(Trim(line.substr(0, equals))));
    }
    start = end + 1;
  }
}

std::optional<std::string> Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values ReadAll(const vcl::TIniFile& ini, const std::set<std::string>& sections,
               const std::set<std::string>& keys) {
  Values values;
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      values[{section, key}] = ini.ReadString(section, key, kAbsent);
    }
  }
  return values;
}

bool Write(vcl::TIniFile& ini, const std::string& section, const std::string& key,
           const std::string& value) {
  try {
    ini.WriteString(section, key, value);
    return true;
  } catch (const vcl::EIniFileException& e) {
    FUZZ_CHECK(e.Message.starts_with("Unable to write to "));
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const pty::TempFolder folder;
  for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry.path());
  if (size == 0) return 0;
  const char mode = static_cast<char>(data[0]);
  const std::vector<std::string> fields = fuzz::NulFields(data + 1, size - 1, 4);
  const std::string& section = fields[0];
  const std::string& key = fields[1];
  const std::string& value = fields[2];
  const std::string& text = fields[3];

  const fs::path name = folder.Path() / "Save.ini";
  fs::path file = name;  // the file that holds the settings
  const bool linked = mode == 'l' || mode == 'n';
  if (linked) {
    file = folder.Path() / (mode == 'l' ? "real.ini" : "gone.ini");
    fs::create_symlink(file.filename(), name);
  }
  if (mode != 'm' && mode != 'n') Put(file, text);

  vcl::TIniFile ini(name.string());
  std::set<std::string> sections{section};
  std::set<std::string> keys{key};
  NamesIn(text, sections, keys);
  const Values before = ReadAll(ini, sections, keys);
  const std::optional<std::string> old = Contents(file);

  const bool holdable = SectionHoldable(section) && KeyHoldable(key) && !HasLineBreak(value);
  const bool written = Write(ini, section, key, value);
  FUZZ_CHECK(written == holdable);
  FUZZ_CHECK(fs::is_symlink(name) == linked);
  if (!written) {
    FUZZ_CHECK(Contents(file) == old);
    return 0;
  }

  FUZZ_CHECK(ini.ReadString(section, key, kAbsent) == ReadBack(value));
  for (const auto& [place, now] : ReadAll(ini, sections, keys)) {
    if (SameName(place.first, section) && SameName(place.second, key)) continue;
    FUZZ_CHECK(now == before.at(place));
  }
  const std::optional<std::string> once = Contents(file);
  FUZZ_CHECK(Write(ini, section, key, value));
  FUZZ_CHECK(Contents(file) == once);
  return 0;
}
