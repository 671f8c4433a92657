/*
 * Opens serial devices by COM number or by path, and reports why an open failed through an
 * optional out-pointer that each path sets, to kNone on success. OpenComPort tries an installed
 * test device first, then resolves the number through the port map and hands the path to
 * TerminalDevice::Open.
 */
#include "platform/serial/port_map.h"
#include "platform/serial/serial_device.h"
#include "platform/serial/terminal_device.h"
#include "platform/serial/test_device_seam.h"

namespace serial {
namespace {

std::unique_ptr<Device> Fail(OpenError reason, OpenError* error) {
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

std::unique_ptr<Device> OpenDevicePath(const std::string& path, OpenError* error) {
  OpenError reason = OpenError::kNone;
  std::unique_ptr<Device> device = TerminalDevice::Open(path, reason);
  if (error) *error = reason;
  return device;
}

std::unique_ptr<Device> OpenComPort(int number, OpenError* error) {
  DeviceFactory factory;
  if (FindTestDevice(number, factory)) {
    std::unique_ptr<Device> device = factory ? factory() : nullptr;
    if (!device) return Fail(OpenError::kOther, error);
    if (error) *error = OpenError::kNone;
    return device;
  }
  std::filesystem::path path = ResolveComPort(number);
  // Empty only for numbers outside 1..255.
  if (path.empty()) return Fail(OpenError::kNoSuchDevice, error);
  return OpenDevicePath(path.string(), error);
}

}  // namespace serial
