// A serial device: line settings, bytes waiting, read, synchronous write, flush. One thread may
// write while another reads and a third changes the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace serial {

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };
enum class StopBits { kOne, kOneAndHalf, kTwo };

struct LineSettings {
  int baud = 9600;
  int dataBits = 8;
  Parity parity = Parity::kNone;
  StopBits stopBits = StopBits::kOne;
};

class Device {
 public:
  virtual ~Device() = default;

  // The settings in force. False when the device answers none.
  virtual bool GetSettings(LineSettings& out) = 0;
  // Applies all four values in raw mode. False when the driver refuses any of them; the device is
  // then left as it was.
  virtual bool SetSettings(const LineSettings& settings) = 0;
  // Bytes waiting in the input queue, or -1 when the device has failed or gone away.
  virtual int BytesWaiting() = 0;
  // Reads up to `count` bytes that are already waiting; never waits. The count read, or -1.
  virtual int Read(uint8_t* data, int count) = 0;
  // Writes synchronously; returns how many bytes went out (fewer than `count` when the device
  // failed or has gone away, which ends the write at once), or -1 when none could be written.
  virtual int Write(const uint8_t* data, int count) = 0;
  // Discards what waits in the input and/or the output queue.
  virtual void Flush(bool input, bool output) = 0;
};

// Why an open failed, for the caller's diagnostics.
enum class OpenError { kNone, kNoSuchDevice, kNotATerminal, kInUse, kOther };

// Opens the device behind COMn (see port_map.h), exclusively. Null on failure.
std::unique_ptr<Device> OpenComPort(int number, OpenError* error = nullptr);
// Opens a device node by path, exclusively: only an existing node that is a terminal. Null on
// failure.
std::unique_ptr<Device> OpenDevicePath(const std::string& path, OpenError* error = nullptr);

}  // namespace serial
