// An in-process device for what a pseudo-terminal cannot show: refused rates, writes that stop
// short, a device that has gone away. Its record outlives the device, so a test can look after
// the port was closed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/serial/serial_device.h"

namespace download_test {

struct FakeDeviceRecord {
  std::atomic<int> refusedRate{0};     // SetSettings refuses this rate
  std::atomic<int> writeChunk{0};      // a write takes at most this many bytes (0: all)
  std::atomic<int> writableBytes{-1};  // after this many bytes every write fails (-1: never)
  std::atomic<bool> open{false};
  std::atomic<int> baud{9600};
  std::mutex mutex;
  std::vector<uint8_t> written;
};

class FakeDevice : public serial::Device {
 public:
  explicit FakeDevice(std::shared_ptr<FakeDeviceRecord> record);
  ~FakeDevice() override;

  bool GetSettings(serial::LineSettings& out) override;
  bool SetSettings(const serial::LineSettings& settings) override;
  int BytesWaiting() override { return 0; }
  int Read(uint8_t*, int) override { return 0; }
  int Write(const uint8_t* data, int count) override;
  void Flush(bool, bool) override {}

 private:
  std::shared_ptr<FakeDeviceRecord> record_;
};

}  // namespace download_test
