// COM port numbers as on Windows: COMn is the device that the link ports/COMn beside the program
// points to, else /dev/ttyS<n-1>; an entry ports/COMn that names no device makes COMn fail.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace serial {

inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 255;

// The folder of the running program's executable, as the link `executable` names it; empty when
// the link cannot be read.
std::filesystem::path ProgramDirectory(const std::filesystem::path& executable = "/proc/self/exe");

// The folder that holds the COMn links (default: ProgramDirectory() / "ports").
void SetPortsFolder(const std::filesystem::path& folder);
std::filesystem::path PortsFolder();
// The folder in which the ttyS default is looked up (default: /dev).
void SetDefaultDeviceFolder(const std::filesystem::path& folder);
std::filesystem::path DefaultDeviceFolder();

// The device path of COMn: the target of the entry named COMn (any case) in the ports folder when
// there is one, else <default folder>/ttyS<n-1>. Empty when n is outside 1..255. A relative target
// is taken from the ports folder; an entry that is no link stands for itself. So an entry named
// COMn that is a folder, a link to one, to nowhere or to the pseudo-terminal multiplexer is a port
// that fails to open: COMn never falls back to the ttyS default then. A ports folder that exists
// but cannot be read gives <ports folder>/COMn, which opens only through that very name, never the
// ttyS default. Where names differ only in case (COM3, com3), "COMn" wins, else the first in name
// order. All functions here are thread-safe.
std::filesystem::path ResolveComPort(int number);

struct PortEntry {
  std::string deviceName;  // the link or node, e.g. "/opt/orvo/ports/COM3" or "/dev/ttyS0"
  std::string portName;    // "COMn"
};
// Every COMn entry of the ports folder (the one that COMn resolves through) and every ttyS node of
// the default folder ("ttyS" and decimal digits, without a sign or a leading zero), each with its
// value text "COMn": the entries by number, then the nodes by number. Left out are a folder or a
// link to one, the pseudo-terminal multiplexer, and a node whose number an entry of the ports
// folder takes, whatever that entry is; so each port listed is what opening its COM number
// reaches. A ports folder that exists but cannot be read lists nothing, as no COM number then
// reaches a ttyS node.
std::vector<PortEntry> EnumeratePorts();

}  // namespace serial
