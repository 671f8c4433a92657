#include "platform/serial/port_map.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

namespace serial {
namespace {

std::mutex folderMutex;
std::optional<std::filesystem::path> portsFolder;
std::filesystem::path defaultDeviceFolder = "/dev";

// The number n of a name "<prefix>n" written in canonical decimal (no sign, no leading zero),
// the prefix matched in any case when `anyCase`; nullopt for every other name.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix, bool anyCase) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return std::nullopt;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (anyCase ? lower(name[i]) != lower(prefix[i]) : name[i] != prefix[i]) return std::nullopt;
  }
  std::string_view digits = name.substr(prefix.size());
  if (digits[0] == '0' && digits.size() > 1) return std::nullopt;
  int number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

bool IsComNumber(int number) {
  return number >= kFirstComPort && number <= kLastComPort;
}

// Calls `visit` with each entry of `folder` that is not a folder, in name order; a folder that
// cannot be read has no entries.
template <typename Visit>
void ForEachEntry(const std::filesystem::path& folder, Visit visit) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_directory(error)) entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries) visit(entry, entry.filename().string());
}

// The COMn entries of the ports folder, one per number: where names differ only in case, the one
// spelled "COMn" wins, else the first in name order.
std::map<int, std::filesystem::path> ComLinks(const std::filesystem::path& folder) {
  std::map<int, std::filesystem::path> links;
  ForEachEntry(folder, [&](const std::filesystem::path& entry, const std::string& name) {
    std::optional<int> number = NumberAfter(name, "COM", true);
    if (!number || !IsComNumber(*number)) return;
    if (name.starts_with("COM")) {
      links.insert_or_assign(*number, entry);
    } else {
      links.try_emplace(*number, entry);
    }
  });
  return links;
}

// A link's target, taken relative to the link's folder; an entry that is no link stands for itself.
std::filesystem::path Target(const std::filesystem::path& entry) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::read_symlink(entry, error);
  if (error) return entry;
  return target.is_absolute() ? target : entry.parent_path() / target;
}

std::string ComName(int number) {
  return "COM" + std::to_string(number);
}

}  // namespace

std::filesystem::path ProgramDirectory() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

void SetPortsFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(folderMutex);
  portsFolder = folder;
}

std::filesystem::path PortsFolder() {
  {
    std::lock_guard lock(folderMutex);
    if (portsFolder) return *portsFolder;
  }
  return ProgramDirectory() / "ports";
}

void SetDefaultDeviceFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(folderMutex);
  defaultDeviceFolder = folder;
}

std::filesystem::path DefaultDeviceFolder() {
  std::lock_guard lock(folderMutex);
  return defaultDeviceFolder;
}

std::filesystem::path ResolveComPort(int number) {
  if (!IsComNumber(number)) return {};
  auto links = ComLinks(PortsFolder());
  if (auto link = links.find(number); link != links.end()) return Target(link->second);
  return DefaultDeviceFolder() / ("ttyS" + std::to_string(number - 1));
}

std::vector<PortEntry> EnumeratePorts() {
  std::vector<PortEntry> ports;
  auto links = ComLinks(PortsFolder());
  for (const auto& [number, link] : links) ports.push_back({link.string(), ComName(number)});

  std::map<int, std::filesystem::path> nodes;
  ForEachEntry(DefaultDeviceFolder(),
               [&](const std::filesystem::path& entry, const std::string& name) {
                 std::optional<int> index = NumberAfter(name, "ttyS", false);
                 if (index && IsComNumber(*index + 1) && !links.contains(*index + 1)) {
                   nodes.emplace(*index + 1, entry);
                 }
               });
  for (const auto& [number, node] : nodes) ports.push_back({node.string(), ComName(number)});
  return ports;
}

}  // namespace serial
