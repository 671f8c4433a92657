// Lets a test put an in-process device behind a COM number, in place of the port map.
#pragma once

#include <functional>
#include <memory>

#include "platform/serial/serial_device.h"

namespace serial {

// Called at each open of the port; may return null to make that open fail (OpenError::kOther).
// An empty factory makes every open of the port fail.
using DeviceFactory = std::function<std::unique_ptr<Device>()>;

// Replaces any factory installed for COMn. Thread-safe; a factory runs outside the seam's lock.
void InstallTestDevice(int number, DeviceFactory factory);
void RemoveTestDevice(int number);

// The factory installed for COMn, if any (OpenComPort asks this before the port map).
bool FindTestDevice(int number, DeviceFactory& factory);

}  // namespace serial
