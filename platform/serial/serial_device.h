// A serial device: line settings, bytes waiting, read, synchronous write, flush. One thread may
// write while another reads and a third changes the settings.
#pragma once

#include <chrono>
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
  // Destroying a device closes it and releases its exclusive hold; no other call may be in
  // progress then.
  virtual ~Device() = default;

  // The settings in force. False when the device answers none.
  virtual bool GetSettings(LineSettings& out) = 0;
  // Applies all four values in raw mode; flow control stays as the driver has it. False when the
  // driver refuses any of them; the device is then left as it was.
  virtual bool SetSettings(const LineSettings& settings) = 0;
  // Bytes waiting in the input queue, or -1 when the device has failed or gone away.
  virtual int BytesWaiting() = 0;
  // Reads up to `count` bytes that are already waiting; never waits. The count read, or -1.
  virtual int Read(uint8_t* data, int count) = 0;
  // Writes synchronously; returns how many bytes went out (fewer than `count` when the device
  // failed or has gone away, which ends the write at once, or when it took nothing for five
  // seconds), or -1 when none could be written.
  virtual int Write(const uint8_t* data, int count) = 0;
  // The same, but it also ends once `timeout` has passed since the call, with the count so far.
  // A device whose writes never wait may leave it to Write.
  virtual int WriteWithin(const uint8_t* data, int count, std::chrono::milliseconds /*timeout*/) {
    return Write(data, count);
  }
  // Discards what waits in the input and/or the output queue.
  virtual void Flush(bool input, bool output) = 0;
  // A descriptor an event loop can watch: readable while bytes wait and once the line was hung
  // up. -1 for a device without one, whose BytesWaiting the loop then asks in turn.
  virtual int WatchableFd() const { return -1; }
};

// Why an open failed, for the caller's diagnostics.
enum class OpenError { kNone, kNoSuchDevice, kNotATerminal, kInUse, kOther };

// Opens the device behind COMn, exclusively: a test device installed for COMn (see
// test_device_seam.h), else the node the port map names (see port_map.h). Null on failure.
std::unique_ptr<Device> OpenComPort(int number, OpenError* error = nullptr);
// Opens a device node by path, exclusively (a second open fails with kInUse, in this process or
// another, root's included): only an existing node that is a terminal, and not the pseudo-terminal
// multiplexer (whose open makes a new pseudo-terminal, no port). The line is then raw, 8N1,
// receiver on, modem lines ignored, at the rate and with the flow control it had. Null on failure.
std::unique_ptr<Device> OpenDevicePath(const std::string& path, OpenError* error = nullptr);

}  // namespace serial
