// A serial device on a terminal node, held exclusively from Open to destruction.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/serial/serial_device.h"

namespace serial {

class TerminalDevice final : public Device {
 public:
  // Opens `path` (only an existing terminal node), takes it exclusively and puts the line in raw
  // mode, 8N1, at the rate it had. Null on failure, with the reason in `error`.
  static std::unique_ptr<TerminalDevice> Open(const std::string& path, OpenError& error);
  // Releases the lock and the node. No other call may be in progress.
  ~TerminalDevice() override;

  bool GetSettings(LineSettings& out) override;
  bool SetSettings(const LineSettings& settings) override;
  int BytesWaiting() override;
  int Read(uint8_t* data, int count) override;
  int Write(const uint8_t* data, int count) override;
  int WriteWithin(const uint8_t* data, int count, std::chrono::milliseconds timeout) override;
  void Flush(bool input, bool output) override;
  int WatchableFd() const override { return fd_; }

 private:
  explicit TerminalDevice(int fd) : fd_(fd) {}
  int Failed();  // marks the device gone; returns -1
  // Writes until done, failed, or `limit` has passed since the call (`sinceCall`) or since the
  // last byte went out.
  int WriteLimited(const uint8_t* data, int count, std::chrono::milliseconds limit, bool sinceCall);

  const int fd_;
  std::atomic<bool> gone_{false};
  std::mutex settingsMutex_;  // one change of the line record at a time
  std::mutex writeMutex_;     // writes from two threads do not interleave
  std::mutex readMutex_;
};

}  // namespace serial
