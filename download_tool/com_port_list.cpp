/*
 * Fills the window's port box from the HARDWARE\DEVICEMAP\SERIALCOMM key under HKEY_LOCAL_MACHINE.
 * A value is kept only when its fourth character is a digit 1 to 9 and its device opens right now.
 * The item added is the name from its fourth character on, and the key is closed once all values
 * are read.
 */
#include "download_tool/com_port_list.h"

#include <string>

#include "platform/vcl/registry.h"
#include "platform/vcl/str_to_int.h"
#include "platform/vcl/string_list.h"
#include "platform/win32/comm.h"

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";
// The device name is formed in a buffer of 256 characters with its terminator.
constexpr std::size_t kDeviceNameBuffer = 256;
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 255;

// The number from the fourth character alone; 0 when there is none or it is no digit.
int PortDigit(const std::string& portName) {
  // A single character gives at most 9: "COM12" reads "1" and gives 1, while "COMA" gives 0.
  return vcl::StrToIntDef(portName.size() > 3 ? portName.substr(3, 1) : std::string(), 0);
}

bool OpensNow(const std::string& portName) {
  const std::string device = kDevicePrefix + portName;
  // A device name that would not fit the buffer together with its terminator counts as not
  // opening.
  if (device.size() >= kDeviceNameBuffer) return false;
  const win32::HANDLE port =
      win32::CreateFileA(device.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::OPEN_EXISTING, 0, nullptr);
  if (port == win32::INVALID_HANDLE_VALUE) return false;
  // Closed at once, so the port is free again when the listing ends.
  win32::CloseHandle(port);
  return true;
}

}  // namespace

void ListComPorts(vcl::TComboBox& box) {
  vcl::TRegistry registry;
  vcl::TStringList names;
  bool found = false;
  registry.RootKey = vcl::HKEY_LOCAL_MACHINE;
  if (registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP\\SERIALCOMM")) {
    registry.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) {
      const std::string portName = registry.ReadString(names[i]);
      const int digit = PortDigit(portName);
      if (digit < kLowestPort || digit > kHighestPort) continue;
      if (!OpensNow(portName)) continue;
      // "COM10" adds "10" and "COM3x" adds "3x".
      box.Items()->Add(portName.substr(3));
      found = true;
    }
    registry.CloseKey();
  }
  // With no match, no item is selected and the box keeps its text.
  if (found) box.SetItemIndex(0);
}
