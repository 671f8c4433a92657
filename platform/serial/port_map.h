// COM port numbers as on Windows: COMn is the device that the link ports/COMn beside the program
// points to, else /dev/ttyS<n-1>.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace serial {

inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 255;

// The folder of the running program's executable.
std::filesystem::path ProgramDirectory();

// The folder that holds the COMn links (default: ProgramDirectory() / "ports").
void SetPortsFolder(const std::filesystem::path& folder);
std::filesystem::path PortsFolder();
// The folder in which the ttyS default is looked up (default: /dev).
void SetDefaultDeviceFolder(const std::filesystem::path& folder);
std::filesystem::path DefaultDeviceFolder();

// The device path of COMn: the link's target when a link named COMn (any case) exists, else
// <default folder>/ttyS<n-1>. Empty when n is outside 1..255. A relative target is taken from the
// ports folder; an entry named COMn that is no link stands for itself. Where names differ only in
// case (COM3, com3), "COMn" wins, else the first in name order. All functions here are
// thread-safe.
std::filesystem::path ResolveComPort(int number);

struct PortEntry {
  std::string deviceName;  // the link or node, e.g. "/opt/orvo/ports/COM3" or "/dev/ttyS0"
  std::string portName;    // "COMn"
};
// Every COMn link in the ports folder and every ttyS node of the default folder, each with its
// value text "COMn": the links by number, then the nodes by number. A node whose number a link
// takes is left out, so that each entry is what opening its COM number reaches.
std::vector<PortEntry> EnumeratePorts();

}  // namespace serial
