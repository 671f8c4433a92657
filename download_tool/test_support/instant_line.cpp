/*
 * A fake serial line for tests, which answers each write at once by putting its reply straight
 * into the run's receive buffer. Every device made for the COM number shares one Far with the
 * InstantLine. A device's Write hands the bytes to Far::Take, which records the write, takes any
 * pending progress percentage and runs the answer. Reads always return 0, so answers reach the
 * program only through the receive buffer.
 */
#include "download_tool/test_support/instant_line.h"

#include <algorithm>
#include <mutex>

#include "platform/serial/serial_device.h"
#include "platform/serial/test_device_seam.h"

namespace download_test {

struct InstantLine::Far {
  explicit Far(TRunState& r) : run(r) {}

  TRunState& run;
  mutable std::mutex mutex;
  Answer answer;
  std::vector<Bytes> writes;
  std::vector<int> percentages;
  serial::LineSettings settings;

  // The answer is copied under the mutex but called after the lock is released. An answer that
  // calls SetAnswer, Writes or Percentages therefore does not block on the same non-recursive
  // mutex.
  void Take(const Bytes& written) {
    Answer reply;
    {
      std::lock_guard lock(mutex);
      writes.push_back(written);
      // Swapping in -1 takes the percentage the way the window would, so it is recorded once. A
      // negative value means none is waiting.
      const int percent = run.ProgressPercent.exchange(-1);
      if (percent >= 0) percentages.push_back(percent);
      reply = answer;
    }
    if (!reply) return;
    const Bytes bytes = reply(written);
    std::lock_guard lock(run.RxLock);
    // Bytes that do not fit are dropped. For example, with kRxBufferSize - RxCount equal to 3,
    // only the first 3 bytes of a 5-byte reply are copied.
    const int n = std::min(static_cast<int>(bytes.size()), kRxBufferSize - run.RxCount);
    std::copy_n(bytes.begin(), n, run.RxWritePtr);
    run.RxCount += n;
    run.RxWritePtr += n;
  }
};

namespace {

class InstantDevice : public serial::Device {
 public:
  explicit InstantDevice(std::shared_ptr<InstantLine::Far> far) : far_(std::move(far)) {}
  bool GetSettings(serial::LineSettings& out) override {
    std::lock_guard lock(far_->mutex);
    out = far_->settings;
    return true;
  }
  bool SetSettings(const serial::LineSettings& settings) override {
    std::lock_guard lock(far_->mutex);
    far_->settings = settings;
    return true;
  }
  int BytesWaiting() override { return 0; }
  int Read(uint8_t*, int) override { return 0; }
  int Write(const uint8_t* data, int count) override {
    far_->Take(Bytes(data, data + count));
    return count;
  }
  void Flush(bool, bool) override {}

 private:
  std::shared_ptr<InstantLine::Far> far_;
};

}  // namespace

InstantLine::InstantLine(TRunState& run, int comNumber)
    : far_(std::make_shared<Far>(run)), comNumber_(comNumber) {
  // The factory captures its own shared_ptr, so the devices it makes keep Far alive on their own.
  serial::InstallTestDevice(comNumber,
                            [far = far_] { return std::make_unique<InstantDevice>(far); });
}

InstantLine::~InstantLine() {
  serial::RemoveTestDevice(comNumber_);
}

void InstantLine::SetAnswer(Answer answer) {
  std::lock_guard lock(far_->mutex);
  far_->answer = std::move(answer);
}

Bytes InstantLine::Wire() const {
  Bytes wire;
  for (const Bytes& write : Writes()) wire.insert(wire.end(), write.begin(), write.end());
  return wire;
}

std::vector<Bytes> InstantLine::Writes() const {
  std::lock_guard lock(far_->mutex);
  return far_->writes;
}

std::vector<int> InstantLine::Percentages() const {
  std::lock_guard lock(far_->mutex);
  return far_->percentages;
}

}  // namespace download_test
