// The port map over hostile folder entries. Each line of the input makes one entry:
//   p<name>  a plain file in the ports folder        P<name>  a folder there
//   l<name>><target>  a link there to <target>        (a relative target starts at that folder)
//   d<name>  a plain file in the device folder       D<name>  a folder there
//   L<name>><target>  a link in the device folder
//   -  no ports folder at all                         u  the ports "folder" is a plain file
//   o  the ports folder is a link to itself           x  the ports folder is a link to nowhere
// COMn resolves to an entry named COMn (any case) when the ports folder holds one, never to the
// ttyS default then; an unreadable ports folder never lets COMn fall back; without an entry it is
// ttyS<n-1>. Every port listed is what opening its own COM number reaches, is no folder and not
// the pseudo-terminal multiplexer, and each number is listed once. Nothing is ever opened.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/serial/port_map.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostEntries = 32;

// n of a name "<prefix>n", n in canonical decimal from `lowest` to `highest`.
std::optional<int> NumberAfter(const std::string& name, const std::string& prefix, bool anyCase,
                               int lowest, int highest) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return std::nullopt;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = anyCase ? static_cast<char>(std::tolower(name[i])) : name[i];
    if (c != prefix[i]) return std::nullopt;
  }
  const std::string digits = name.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  const int number = std::stoi(digits);
  if (number < lowest || number > highest) return std::nullopt;
  return number;
}

std::optional<int> ComNumber(const std::string& name) {
  return NumberAfter(name, "com", true, serial::kFirstComPort, serial::kLastComPort);
}

std::optional<int> TtySNumber(const std::string& name) {
  const std::optional<int> index = NumberAfter(name, "ttyS", false, 0, serial::kLastComPort - 1);
  return index ? std::optional<int>(*index + 1) : std::nullopt;
}

bool Usable(const std::string& name) {
  return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

fs::path TargetOf(const fs::path& entry) {
  std::error_code error;
  const fs::path target = fs::read_symlink(entry, error);
  if (error) return entry;
  return target.is_absolute() ? target : entry.parent_path() / target;
}

// Neither a folder nor the pseudo-terminal multiplexer, following links.
bool MayBeAPort(const fs::path& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return true;
  const bool multiplexer =
      S_ISCHR(info.st_mode) && major(info.st_rdev) == 5 && minor(info.st_rdev) == 2;
  return !S_ISDIR(info.st_mode) && !multiplexer;
}

struct Sandbox {
  fs::path ports;
  fs::path dev;
  bool portsUnreadable = false;
  std::vector<fs::path> portEntries;
  std::set<int> numbers{serial::kFirstComPort, serial::kLastComPort};
};

void Make(const std::string& line, Sandbox& box) {
  std::error_code error;
  if (line == "-" || line == "u" || line == "o" || line == "x") {
    fs::remove_all(box.ports, error);
    if (line == "u") std::ofstream(box.ports).put('x');
    if (line == "o") fs::create_symlink(box.ports.filename(), box.ports, error);
    if (line == "x") fs::create_symlink("nowhere", box.ports, error);
    box.portsUnreadable = line != "-";
    box.portEntries.clear();
    return;
  }
  if (line.size() < 2) return;
  const char kind = line[0];
  const std::string rest = line.substr(1);
  const std::size_t arrow = rest.find('>');
  const std::string name = rest.substr(0, arrow);
  if (!Usable(name)) return;
  const bool inPorts = kind == 'p' || kind == 'P' || kind == 'l';
  if (inPorts && !fs::is_directory(fs::symlink_status(box.ports))) return;
  const fs::path entry = (inPorts ? box.ports : box.dev) / name;
  if (fs::exists(fs::symlink_status(entry))) return;
  if (kind == 'p' || kind == 'd') std::ofstream(entry).put('x');
  if (kind == 'P' || kind == 'D') fs::create_directory(entry, error);
  if (kind == 'l' || kind == 'L') {
    if (arrow == std::string::npos || arrow + 1 == rest.size()) return;
    const std::string target = rest.substr(arrow + 1);
    if (target.find('\0') != std::string::npos) return;
    fs::create_symlink(target, entry, error);
  }
  if (!fs::exists(fs::symlink_status(entry))) return;
  if (inPorts) box.portEntries.push_back(entry);
  if (std::optional<int> n = inPorts ? ComNumber(name) : TtySNumber(name)) box.numbers.insert(*n);
}

void CheckResolution(const Sandbox& box, int n) {
  const fs::path resolved = serial::ResolveComPort(n);
  const fs::path fallback = box.dev / ("ttyS" + std::to_string(n - 1));
  if (box.portsUnreadable) {
    FUZZ_CHECK(resolved.parent_path() != box.dev);
    return;
  }
  bool named = false;
  bool reached = false;
  for (const fs::path& entry : box.portEntries) {
    if (ComNumber(entry.filename().string()) != n) continue;
    named = true;
    reached = reached || resolved == TargetOf(entry);
  }
  FUZZ_CHECK(named ? reached : resolved == fallback);
}

void CheckList(const Sandbox& box) {
  std::set<std::string> listed;
  for (const serial::PortEntry& port : serial::EnumeratePorts()) {
    FUZZ_CHECK(listed.insert(port.portName).second);
    const std::optional<int> n = ComNumber(port.portName);
    FUZZ_CHECK(n && port.portName == "COM" + std::to_string(*n));
    const fs::path device = port.deviceName;
    FUZZ_CHECK(MayBeAPort(device));
    if (device.parent_path() == box.ports) {
      FUZZ_CHECK(ComNumber(device.filename().string()) == n);
      FUZZ_CHECK(serial::ResolveComPort(*n) == TargetOf(device));
    } else {
      FUZZ_CHECK(device.parent_path() == box.dev);
      FUZZ_CHECK(device.filename() == "ttyS" + std::to_string(*n - 1));
      FUZZ_CHECK(serial::ResolveComPort(*n) == device);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const pty::TempFolder root;
  Sandbox box;
  box.ports = root.Path() / "ports";
  box.dev = root.Path() / "dev";
  for (const auto& entry : fs::directory_iterator(root.Path())) fs::remove_all(entry.path());
  fs::create_directory(box.ports);
  fs::create_directory(box.dev);
  serial::SetPortsFolder(box.ports);
  serial::SetDefaultDeviceFolder(box.dev);

  std::vector<std::string> lines = fuzz::Lines(data, size);
  if (lines.size() > kMostEntries) lines.resize(kMostEntries);
  for (const std::string& line : lines) Make(line, box);

  for (const int n : box.numbers) CheckResolution(box, n);
  CheckList(box);
  return 0;
}
