/*
 * Keeps one process-wide table from COM number to device factory, every access under one mutex; an
 * install replaces any earlier entry.
 */
#include "platform/serial/test_device_seam.h"

#include <map>
#include <mutex>

namespace serial {
namespace {

std::mutex registryMutex;
std::map<int, DeviceFactory> registry;

}  // namespace

void InstallTestDevice(int number, DeviceFactory factory) {
  std::lock_guard lock(registryMutex);
  registry.insert_or_assign(number, std::move(factory));
}

void RemoveTestDevice(int number) {
  std::lock_guard lock(registryMutex);
  registry.erase(number);
}

bool FindTestDevice(int number, DeviceFactory& factory) {
  std::lock_guard lock(registryMutex);
  auto found = registry.find(number);
  if (found == registry.end()) return false;
  // A copy, so the caller can run the factory after the lock is released.
  factory = found->second;
  return true;
}

}  // namespace serial
