#include "platform/vcl/ini_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/vcl/exception.h"
#include "platform/vcl/replace_file.h"

namespace vcl {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Each line with its own line end ("\n", "\r\n" or "\r"); the last may have none.
using Lines = std::vector<std::string>;

std::optional<std::string> ReadWholeFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// Lines end at a line feed, at a carriage return with a line feed, or at a carriage return alone.
Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t next = text.find_first_of("\r\n", start);
    if (next == std::string::npos) {
      next = text.size();
    } else {
      next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    }
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view LineEnd(std::string_view line) {
  return line.substr(Content(line).size());
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view content = Trim(Content(line));
  if (content.empty() || content.front() != '[') return std::nullopt;
  const size_t close = content.find(']');
  return Trim(content.substr(1, close == std::string_view::npos ? close : close - 1));
}

// Nullopt for a line without an equals sign and for a comment line (';' first).
std::optional<std::string_view> KeyName(std::string_view line) {
  const std::string_view content = Content(line);
  const size_t equals = content.find('=');
  if (equals == std::string_view::npos || Trim(content).front() == ';') return std::nullopt;
  return Trim(content.substr(0, equals));
}

std::string_view Value(std::string_view line) {
  const std::string_view content = Content(line);
  std::string_view value = Trim(content.substr(content.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

struct Place {
  size_t section = kNone;    // the section's line
  size_t lastEntry = kNone;  // its last line that is not blank
  size_t key = kNone;        // the key's line within it
};

// The first section of that name and the first key of that name within it.
Place Find(const Lines& lines, std::string_view section, std::string_view key) {
  Place place;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string_view> name = SectionName(lines[i])) {
      if (place.section != kNone) break;
      if (SameName(*name, section)) place.section = place.lastEntry = i;
      continue;
    }
    if (place.section == kNone) continue;
    if (!Trim(Content(lines[i])).empty()) place.lastEntry = i;
    std::optional<std::string_view> name = KeyName(lines[i]);
    if (place.key == kNone && name && SameName(*name, key)) place.key = i;
  }
  return place;
}

// The line end of the file's first line; a new file gets the Windows line end.
std::string LineEndOf(const Lines& lines) {
  if (lines.empty() || LineEnd(lines.front()).empty()) return "\r\n";
  return std::string(LineEnd(lines.front()));
}

void InsertLine(Lines& lines, size_t before, const std::string& content, const std::string& end) {
  if (before > 0 && LineEnd(lines[before - 1]).empty()) lines[before - 1] += end;
  lines.insert(lines.begin() + before, content + end);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

bool Padded(std::string_view name) {
  return name != Trim(name);
}

// What the format can hold: a section line ends at its first ']', a key ends at its first '=',
// a line starting with '[' is a section and one starting with ';' a comment, and blanks around a
// name are not part of it.
bool SectionNameFits(std::string_view name) {
  return !HasLineBreak(name) && !Padded(name) && name.find(']') == name.npos;
}

bool KeyNameFits(std::string_view name) {
  return !HasLineBreak(name) && !Padded(name) && name.find('=') == name.npos &&
         !name.starts_with('[') && !name.starts_with(';');
}

std::string Join(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  const std::optional<std::string> text = ReadWholeFile(fileName_);
  if (!text) return fallback;
  const Lines lines = SplitLines(*text);
  const Place place = Find(lines, section, key);
  return place.key == kNone ? fallback : std::string(Value(lines[place.key]));
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string failure = "Unable to write to " + std::filesystem::absolute(fileName_).string();
  if (!SectionNameFits(section) || !KeyNameFits(key) || HasLineBreak(value)) {
    throw EIniFileException(failure);
  }
  std::error_code error;
  std::optional<std::string> text = ReadWholeFile(fileName_);
  if (!text && std::filesystem::exists(fileName_, error)) throw EIniFileException(failure);
  Lines lines = SplitLines(text.value_or(""));
  const std::string end = LineEndOf(lines);

  const Place place = Find(lines, section, key);
  if (place.key != kNone) {
    std::string& line = lines[place.key];
    line = std::string(*KeyName(line)) + "=" + value + std::string(LineEnd(line));
  } else if (place.section != kNone) {
    InsertLine(lines, place.lastEntry + 1, key + "=" + value, end);
  } else {
    if (!lines.empty() && !Trim(Content(lines.back())).empty()) {
      InsertLine(lines, lines.size(), "", end);
    }
    InsertLine(lines, lines.size(), "[" + section + "]", end);
    InsertLine(lines, lines.size(), key + "=" + value, end);
  }
  if (!ReplaceFileContents(fileName_, Join(lines))) throw EIniFileException(failure);
}

}  // namespace vcl
