/*
 * Serves the registry's only key, the serial port list, from one of two sources: a function that a
 * test installed, or else the serial port map. OpenKeyReadOnly copies the key's values into
 * values_. GetValueNames and ReadString then read that copy until CloseKey or the next opening
 * clears it.
 */
#include "platform/vcl/registry.h"

#include <strings.h>

#include <mutex>

#include "platform/serial/port_map.h"
#include "platform/vcl/registry_test_seam.h"

namespace vcl {
namespace {

constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::mutex seamMutex;
SerialCommValues installedValues;

}  // namespace

void SetSerialCommValues(SerialCommValues values) {
  std::lock_guard lock(seamMutex);
  installedValues = std::move(values);
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // Clearing first means an opening that fails or throws leaves no values from an earlier key.
  CloseKey();
  // Only one leading backslash is dropped, so "\HARDWARE\..." and "HARDWARE\..." both match.
  const std::string path = !key.empty() && key.front() == '\\' ? key.substr(1) : key;
  if (RootKey != HKEY_LOCAL_MACHINE || strcasecmp(path.c_str(), kSerialCommKey) != 0) return false;
  SerialCommValues installed;
  {
    std::lock_guard lock(seamMutex);
    // The function is copied under the lock and called outside it, so the mutex is not held while
    // the values are built.
    installed = installedValues;
  }
  if (installed) {
    values_ = installed();
    return true;
  }
  // Values follow EnumeratePorts' order, with the device name as the value name and the port name
  // as its data.
  for (const serial::PortEntry& port : serial::EnumeratePorts()) {
    values_.emplace_back(port.deviceName, port.portName);
  }
  return true;
}

void TRegistry::GetValueNames(TStringList* names) const {
  names->Clear();
  for (const auto& [name, data] : values_) names->Add(name);
}

std::string TRegistry::ReadString(const std::string& name) const {
  for (const auto& [valueName, data] : values_) {
    if (strcasecmp(valueName.c_str(), name.c_str()) == 0) return data;
  }
  return "";
}

void TRegistry::CloseKey() {
  values_.clear();
}

}  // namespace vcl
