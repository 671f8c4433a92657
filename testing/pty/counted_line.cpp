/*
 * Counts the program's traffic on COMn. The installed factory counts each open and fails those
 * listed in failedOpens. Otherwise it opens the pseudo-terminal the port map names and wraps it in
 * a CountingDevice, which forwards each call and adds positive results to atomic counters in a
 * LineCounts. That LineCounts is shared across every open and outlives each device.
 */
#include "testing/pty/counted_line.h"

#include "platform/serial/port_map.h"
#include "platform/serial/serial_device.h"
#include "platform/serial/test_device_seam.h"

namespace pty {
namespace {

class CountingDevice : public serial::Device {
 public:
  CountingDevice(std::unique_ptr<serial::Device> inner, std::shared_ptr<LineCounts> counts)
      : inner_(std::move(inner)), counts_(std::move(counts)) {}

  bool GetSettings(serial::LineSettings& out) override { return inner_->GetSettings(out); }
  bool SetSettings(const serial::LineSettings& settings) override {
    return inner_->SetSettings(settings);
  }
  int BytesWaiting() override { return inner_->BytesWaiting(); }
  int Read(uint8_t* data, int count) override {
    return Counted(inner_->Read(data, count), counts_->read);
  }
  int Write(const uint8_t* data, int count) override {
    return Written(Counted(inner_->Write(data, count), counts_->written), count);
  }
  int WriteWithin(const uint8_t* data, int count, std::chrono::milliseconds timeout) override {
    return Written(Counted(inner_->WriteWithin(data, count, timeout), counts_->written), count);
  }
  void Flush(bool input, bool output) override {
    // The bytes waiting in the input are counted before the inner flush throws them away; after
    // the flush they could no longer be measured.
    if (input) Discard();
    inner_->Flush(input, output);
  }
  int WatchableFd() const override { return inner_->WatchableFd(); }

 private:
  // Counted has already added the result. For example, with 60 written before, a 100-byte write
  // taking 40 stores 100. Only the first short write is kept.
  int Written(int result, int asked) {
    if (result < asked && !counts_->writtenAtFirstShortWrite) {
      counts_->writtenAtFirstShortWrite = counts_->written;
    }
    // afterWrite gets a callback rather than a number, so it can ask how many bytes wait whenever
    // it needs to.
    if (result > 0 && counts_->afterWrite)
      counts_->afterWrite([this] { return inner_->BytesWaiting(); });
    return result;
  }
  void Discard() { Counted(inner_->BytesWaiting(), counts_->discarded); }
  // Errors and zero results leave the counter unchanged.
  static int Counted(int result, std::atomic<std::size_t>& count) {
    if (result > 0) count += static_cast<std::size_t>(result);
    return result;
  }

  std::unique_ptr<serial::Device> inner_;
  std::shared_ptr<LineCounts> counts_;
};

}  // namespace

std::shared_ptr<LineCounts> InstallCountedLine(int comNumber) {
  auto counts = std::make_shared<LineCounts>();
  serial::InstallTestDevice(comNumber, [counts, comNumber]() -> std::unique_ptr<serial::Device> {
    // opens is incremented first, so opens are numbered from 1: failedOpens {2} fails the second
    // open.
    if (counts->failedOpens.contains(++counts->opens)) return nullptr;
    auto device = serial::OpenDevicePath(serial::ResolveComPort(comNumber).string());
    if (!device) return nullptr;
    return std::make_unique<CountingDevice>(std::move(device), counts);
  });
  return counts;
}

}  // namespace pty
