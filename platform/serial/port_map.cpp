#include "platform/serial/port_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/serial/pty_multiplexer.h"

namespace serial {
namespace {

std::mutex folderMutex;
std::optional<std::filesystem::path> portsFolder;
std::filesystem::path defaultDeviceFolder = "/dev";

// The number n of a name "<prefix>n" written in canonical decimal (digits alone, no leading
// zero), the prefix matched in any case when `anyCase`; nullopt for every other name.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix, bool anyCase) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return std::nullopt;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (anyCase ? lower(name[i]) != lower(prefix[i]) : name[i] != prefix[i]) return std::nullopt;
  }
  std::string_view digits = name.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (digits[0] == '0' && digits.size() > 1) return std::nullopt;
  int number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

bool IsComNumber(int number) {
  return number >= kFirstComPort && number <= kLastComPort;
}

using Entries = std::vector<std::filesystem::path>;

// Every entry of `folder`, in name order: none when nothing of that name exists, nullopt when
// something does but cannot be read as a folder.
std::optional<Entries> EntriesOf(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::symlink_status(folder, error).type() ==
      std::filesystem::file_type::not_found) {
    return Entries{};
  }
  Entries entries;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(it->path());
  }
  if (error) return std::nullopt;
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Whatever a name leads to once links are followed may be a serial device: it is no folder and
// not the pseudo-terminal multiplexer. A link to nowhere may be a device that is unplugged.
bool MayBeADevice(const std::filesystem::path& entry) {
  struct stat info;
  return stat(entry.c_str(), &info) != 0 || (!S_ISDIR(info.st_mode) && !IsPtyMultiplexer(info));
}

// The COMn entries of the ports folder, whatever they are, one per number: where names differ
// only in case, the one spelled "COMn" wins, else the first in name order. Nullopt when the
// folder exists but cannot be read.
std::optional<std::map<int, std::filesystem::path>> ComEntries(
    const std::filesystem::path& folder) {
  const std::optional<Entries> entries = EntriesOf(folder);
  if (!entries) return std::nullopt;
  std::map<int, std::filesystem::path> com;
  for (const std::filesystem::path& entry : *entries) {
    const std::string name = entry.filename().string();
    std::optional<int> number = NumberAfter(name, "COM", true);
    if (!number || !IsComNumber(*number)) continue;
    if (name.starts_with("COM")) {
      com.insert_or_assign(*number, entry);
    } else {
      com.try_emplace(*number, entry);
    }
  }
  return com;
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

std::filesystem::path ProgramDirectory(const std::filesystem::path& executable) {
  std::error_code error;
  return std::filesystem::read_symlink(executable, error).parent_path();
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
  const std::filesystem::path ports = PortsFolder();
  const auto entries = ComEntries(ports);
  if (!entries) return ports / ComName(number);
  if (auto entry = entries->find(number); entry != entries->end()) return Target(entry->second);
  return DefaultDeviceFolder() / ("ttyS" + std::to_string(number - 1));
}

std::vector<PortEntry> EnumeratePorts() {
  const auto entries = ComEntries(PortsFolder());
  if (!entries) return {};
  std::vector<PortEntry> ports;
  for (const auto& [number, entry] : *entries) {
    if (MayBeADevice(entry)) ports.push_back({entry.string(), ComName(number)});
  }

  std::map<int, std::filesystem::path> nodes;
  for (const std::filesystem::path& node : EntriesOf(DefaultDeviceFolder()).value_or(Entries{})) {
    std::optional<int> index = NumberAfter(node.filename().string(), "ttyS", false);
    if (index && IsComNumber(*index + 1) && !entries->contains(*index + 1) && MayBeADevice(node)) {
      nodes.emplace(*index + 1, node);
    }
  }
  for (const auto& [number, node] : nodes) ports.push_back({node.string(), ComName(number)});
  return ports;
}

}  // namespace serial
