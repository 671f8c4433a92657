// For tests: a device under any name in the "\\.\" namespace, as a driver may name its ports
// (the serial layer knows only COM1 to COM255).
#pragma once

#include <string>

#include "platform/serial/test_device_seam.h"

namespace win32 {

// CreateFileA of "\\.\<name>" (name matched without regard to case) opens what `factory` makes,
// in place of any COM port of that name.
void InstallTestDeviceName(const std::string& name, serial::DeviceFactory factory);
void RemoveTestDeviceName(const std::string& name);

}  // namespace win32
