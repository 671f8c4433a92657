/*
 * Implements a serial device whose behaviour and results live in a shared record. Its lifetime
 * sets `open`, rate changes can be refused, and writes can be cut into chunks or stopped after a
 * byte budget.
 */
#include "download_tool/test_support/fake_device.h"

#include <algorithm>

namespace download_test {

FakeDevice::FakeDevice(std::shared_ptr<FakeDeviceRecord> record) : record_(std::move(record)) {
  record_->open = true;
}

FakeDevice::~FakeDevice() {
  record_->open = false;
}

bool FakeDevice::GetSettings(serial::LineSettings& out) {
  out = serial::LineSettings{record_->baud};
  return true;
}

bool FakeDevice::SetSettings(const serial::LineSettings& settings) {
  // A refused rate leaves the stored baud unchanged.
  if (settings.baud == record_->refusedRate) return false;
  record_->baud = settings.baud;
  return true;
}

int FakeDevice::Write(const uint8_t* data, int count) {
  std::lock_guard lock(record_->mutex);
  // For example, writeChunk 8 with count 20 takes 8.
  int n = record_->writeChunk > 0 ? std::min(count, record_->writeChunk.load()) : count;
  if (record_->writableBytes >= 0) {
    const int left = record_->writableBytes - static_cast<int>(record_->written.size());
    // Once the budget is spent, every write returns -1 and stores nothing.
    if (left <= 0) return -1;
    n = std::min(n, left);
  }
  record_->written.insert(record_->written.end(), data, data + n);
  return n;
}

}  // namespace download_test
