// Lets a test put an in-process device behind a COM number, in place of the port map.
#pragma once

#include <functional>
#include <memory>

#include "platform/serial/serial_device.h"

namespace serial {

// Called at each open of the port; may return null to make that open fail.
using DeviceFactory = std::function<std::unique_ptr<Device>()>;

void InstallTestDevice(int number, DeviceFactory factory);
void RemoveTestDevice(int number);

}  // namespace serial
