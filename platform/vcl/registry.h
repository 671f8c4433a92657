// The registry, read-only, as far as the programs use it: the one key that exists is the serial
// port list \HARDWARE\DEVICEMAP\SERIALCOMM of HKEY_LOCAL_MACHINE, built from the serial port map
// (one value per port: name = the device, data = its port name "COMn").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/string_list.h"

namespace vcl {

enum HKEY : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000,
  HKEY_CURRENT_USER = 0x80000001,
  HKEY_LOCAL_MACHINE = 0x80000002,
  HKEY_USERS = 0x80000003,
};

class TRegistry {
 public:
  HKEY RootKey = HKEY_CURRENT_USER;

  // Opens a key of RootKey without creating it (a leading backslash is allowed, case is ignored);
  // false when it does not exist. The key's values are those of the moment it was opened.
  bool OpenKeyReadOnly(const std::string& key);
  // Fills `names` with the open key's value names, in the order the registry lists them.
  void GetValueNames(TStringList* names) const;
  // The value's data; "" when the open key has no such value.
  std::string ReadString(const std::string& name) const;
  void CloseKey();

 private:
  std::vector<std::pair<std::string, std::string>> values_;  // of the open key
};

}  // namespace vcl
