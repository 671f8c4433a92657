#include "platform/win32/comm.h"

#include <strings.h>

#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/serial/port_map.h"
#include "platform/serial/serial_device.h"
#include "platform/win32/device_name_seam.h"

namespace win32 {
namespace {

// The handle-table object for an open port. It owns the device, so the device lives until the
// handle is closed and no lookup still holds the object.
struct ComDevice : KernelObject {
  explicit ComDevice(std::unique_ptr<serial::Device> opened) : device(std::move(opened)) {}
  std::unique_ptr<serial::Device> device;
};

// Null for an unknown handle and also for a handle of another kind, such as a thread, because the
// lookup casts dynamically.
std::shared_ptr<ComDevice> Port(HANDLE handle) {
  return LookUpHandle<ComDevice>(handle);
}

constexpr std::string_view kDevicePrefix = "\\\\.\\";

// Orders names without regard to case, so a lookup of cnca0 finds an entry installed as CNCA0.
struct IgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

std::mutex namedMutex;
std::map<std::string, serial::DeviceFactory, IgnoringCase> namedDevices;

// The test device installed under the name after "\\.\", if any.
std::optional<serial::DeviceFactory> NamedTestDevice(std::string_view name) {
  // Without the prefix nothing matches, so a bare CNCA0 never finds an installed device.
  if (!name.starts_with(kDevicePrefix)) return std::nullopt;
  std::lock_guard lock(namedMutex);
  // The key is the name after the prefix; for example, \\.\cnca0 looks up cnca0.
  const auto found = namedDevices.find(std::string(name.substr(kDevicePrefix.size())));
  if (found == namedDevices.end()) return std::nullopt;
  // Returns a copy of the factory, so the caller runs it after the lock is released.
  return found->second;
}

// n from "\\.\COMn" (COM in any case, n in decimal without leading zeros).
std::optional<int> ComNumber(std::string_view name) {
  if (!name.starts_with(kDevicePrefix)) return std::nullopt;
  name.remove_prefix(kDevicePrefix.size());
  // Needs at least "com" and one digit, so \\.\COM alone fails here.
  if (name.size() < 4) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i) {
    // (x | 0x20) equals 'c' only for 'C' and 'c', and the same holds for o and m, so these three
    // letters match in either case.
    if ((name[i] | 0x20) != "com"[i]) return std::nullopt;
  }
  const std::string_view digits = name.substr(3);
  // Rejects leading zeros: both COM03 and COM0 fail here.
  if (digits.front() == '0') return std::nullopt;
  int number = 0;
  // from_chars must consume every character, so COM3x fails. A digit string too long for int gives
  // an error instead of a wrapped number.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // A number outside the port map's range, such as COM256, fails before any device is tried.
  if (number < serial::kFirstComPort || number > serial::kLastComPort) return std::nullopt;
  return number;
}

// One row of a translation between a settings-record byte and a serial-layer value.
template <class Value>
struct Coding {
  BYTE code;
  Value value;
};

constexpr Coding<serial::Parity> kParities[] = {{NOPARITY, serial::Parity::kNone},
                                                {ODDPARITY, serial::Parity::kOdd},
                                                {EVENPARITY, serial::Parity::kEven},
                                                {MARKPARITY, serial::Parity::kMark},
                                                {SPACEPARITY, serial::Parity::kSpace}};
constexpr Coding<serial::StopBits> kStopBits[] = {{ONESTOPBIT, serial::StopBits::kOne},
                                                  {ONE5STOPBITS, serial::StopBits::kOneAndHalf},
                                                  {TWOSTOPBITS, serial::StopBits::kTwo}};

// Empty for a code with no row, for example parity 9; SetCommState turns that into FALSE.
template <class Value, std::size_t N>
std::optional<Value> Decode(const Coding<Value> (&table)[N], BYTE code) {
  for (const auto& entry : table) {
    if (entry.code == code) return entry.value;
  }
  return std::nullopt;
}

// For a value with no row, this falls back to the table's first code: NOPARITY or ONESTOPBIT.
template <class Value, std::size_t N>
BYTE Encode(const Coding<Value> (&table)[N], Value value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.code;
  }
  return table[0].code;
}

}  // namespace

// Replaces any factory already stored under a name that compares equal without regard to case.
void InstallTestDeviceName(const std::string& name, serial::DeviceFactory factory) {
  std::lock_guard lock(namedMutex);
  namedDevices.insert_or_assign(name, std::move(factory));
}

// Erasing a name that is not installed does nothing.
void RemoveTestDeviceName(const std::string& name) {
  std::lock_guard lock(namedMutex);
  namedDevices.erase(name);
}

HANDLE CreateFileA(const char* name, DWORD /*access*/, DWORD shareMode, void* /*security*/,
                   DWORD creation, DWORD flags, HANDLE /*templateFile*/) {
  // Access is not checked. Only an unshared open of an existing device with no flags gets past
  // this point.
  if (name == nullptr || shareMode != 0 || creation != OPEN_EXISTING || flags != 0) {
    return INVALID_HANDLE_VALUE;
  }
  // An installed name wins over the COM parse. An empty factory, or one that returns null, gives
  // INVALID_HANDLE_VALUE rather than falling back to a real port.
  if (const std::optional<serial::DeviceFactory> named = NamedTestDevice(name)) {
    std::unique_ptr<serial::Device> device = *named ? (*named)() : nullptr;
    if (!device) return INVALID_HANDLE_VALUE;
    return AddHandle(std::make_shared<ComDevice>(std::move(device)));
  }
  const std::optional<int> number = ComNumber(name);
  if (!number) return INVALID_HANDLE_VALUE;
  // A null device, as for a second open of a held port, gives INVALID_HANDLE_VALUE.
  std::unique_ptr<serial::Device> device = serial::OpenComPort(*number);
  if (!device) return INVALID_HANDLE_VALUE;
  return AddHandle(std::make_shared<ComDevice>(std::move(device)));
}

BOOL GetCommState(HANDLE port, DCB* settings) {
  const auto com = Port(port);
  serial::LineSettings line;
  // The record is filled only after the device reports success, so on FALSE it is left as it was.
  if (!com || settings == nullptr || !com->device->GetSettings(line)) return FALSE;
  settings->BaudRate = static_cast<DWORD>(line.baud);
  settings->ByteSize = static_cast<BYTE>(line.dataBits);
  settings->Parity = Encode(kParities, line.parity);
  settings->StopBits = Encode(kStopBits, line.stopBits);
  return TRUE;
}

BOOL SetCommState(HANDLE port, DCB* settings) {
  const auto com = Port(port);
  if (!com || settings == nullptr) return FALSE;
  const std::optional<serial::Parity> parity = Decode(kParities, settings->Parity);
  const std::optional<serial::StopBits> stopBits = Decode(kStopBits, settings->StopBits);
  // Nothing reaches the device when a code is unknown or the rate is 0 or too large for int, so
  // the port keeps its settings.
  if (!parity || !stopBits || settings->BaudRate == 0 || settings->BaudRate > 0x7FFFFFFFu) {
    return FALSE;
  }
  // ByteSize is passed on unchecked; the device decides whether to accept it.
  const serial::LineSettings line{static_cast<int>(settings->BaudRate), settings->ByteSize, *parity,
                                  *stopBits};
  return com->device->SetSettings(line) ? TRUE : FALSE;
}

BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status) {
  const auto com = Port(port);
  if (!com) return FALSE;
  // A negative count means the device failed, and then errors and status are left untouched.
  const int waiting = com->device->BytesWaiting();
  if (waiting < 0) return FALSE;
  if (errors != nullptr) *errors = 0;
  if (status != nullptr) *status = COMSTAT{static_cast<DWORD>(waiting), 0};
  return TRUE;
}

BOOL ReadFile(HANDLE port, void* buffer, DWORD count, DWORD* read, void* overlapped) {
  // *read is zeroed first, so every FALSE also reports that no bytes were read.
  if (read != nullptr) *read = 0;
  const auto com = Port(port);
  // A count above the int maximum is refused because the device takes an int.
  if (!com || buffer == nullptr || overlapped != nullptr || count > 0x7FFFFFFFu) return FALSE;
  const int got = com->device->Read(static_cast<uint8_t*>(buffer), static_cast<int>(count));
  if (got < 0) return FALSE;
  if (read != nullptr) *read = static_cast<DWORD>(got);
  return TRUE;
}

BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, DWORD* written, void* overlapped) {
  // *written is zeroed first, so a failed write reports that no bytes went out.
  if (written != nullptr) *written = 0;
  const auto com = Port(port);
  if (!com || buffer == nullptr || overlapped != nullptr || count > 0x7FFFFFFFu) return FALSE;
  const int sent = com->device->Write(static_cast<const uint8_t*>(buffer), static_cast<int>(count));
  if (sent < 0) return FALSE;
  if (written != nullptr) *written = static_cast<DWORD>(sent);
  return TRUE;
}

}  // namespace win32
