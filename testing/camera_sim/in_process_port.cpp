/*
 * Connects a camera model to serial::Device objects without a real line. A shared PortLine holds
 * the line's settings, the input queue a driver would hold and a write counter. The camera's
 * sender pushes its answers into that queue through a Garbler, and each CameraDevice reads from
 * the queue or hands writes to Camera::Receive. Every PortLine field is touched under its mutex.
 * The port, each device it opened and the sender lambda all share the PortLine, so a device left
 * after the port still has a line to fail on.
 */
#include "testing/camera_sim/in_process_port.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/serial/test_device_seam.h"
#include "testing/camera_sim/line.h"

namespace camera_sim {

namespace {
// Once the queue holds this many bytes, further answer bytes are dropped rather than queued.
constexpr std::size_t kInputQueue = 4096;  // what the driver holds; more is lost
}

struct PortLine {
  PortLine(Camera& c, DeviceFaults f)
      : camera(&c), faults(std::move(f)), garbler(c.Config().seed + 1) {}

  // Runs on the camera's sending side. Answers are lost while no device is open. Bytes pass
  // unchanged only when the camera's rate is within 2 % of the device's baud; otherwise the
  // Garbler may drop or alter each one.
  void FromCamera(std::span<const uint8_t> bytes, int rate) {
    std::lock_guard lock(mutex);
    if (!deviceOpen) return;
    for (uint8_t byte : garbler.Hear(bytes, rate, settings.baud)) {
      if (input.size() < kInputQueue) input.push_back(byte);
    }
  }

  // With the lock held: the camera while the line works.
  Camera* Working() const { return camera && !camera->Vanished() ? camera : nullptr; }

  std::mutex mutex;
  Camera* camera;  // null once the port is gone
  DeviceFaults faults;
  Garbler garbler;
  serial::LineSettings settings;
  std::deque<uint8_t> input;
  bool deviceOpen = false;
  // Counts writes over all opens, so the 1-based fault indexes do not restart when a new device
  // opens.
  int writes = 0;
};

namespace {

class CameraDevice final : public serial::Device {
 public:
  explicit CameraDevice(std::shared_ptr<PortLine> line) : line_(std::move(line)) {}

  ~CameraDevice() override {
    std::lock_guard lock(line_->mutex);
    line_->deviceOpen = false;
    line_->input.clear();
  }

  bool GetSettings(serial::LineSettings& out) override {
    std::lock_guard lock(line_->mutex);
    if (!line_->Working()) return false;
    out = line_->settings;
    return true;
  }

  bool SetSettings(const serial::LineSettings& settings) override {
    std::lock_guard lock(line_->mutex);
    if (!line_->Working() || line_->faults.refusedRates.contains(settings.baud) ||
        settings.baud <= 0) {
      return false;
    }
    line_->settings = settings;
    return true;
  }

  int BytesWaiting() override {
    std::lock_guard lock(line_->mutex);
    return line_->Working() ? static_cast<int>(line_->input.size()) : -1;
  }

  // Returns fewer than `count` bytes when fewer are queued, 0 on an empty queue, and -1 once the
  // line no longer works.
  int Read(uint8_t* data, int count) override {
    std::lock_guard lock(line_->mutex);
    if (!line_->Working()) return -1;
    const int n = std::min(count, static_cast<int>(line_->input.size()));
    std::copy_n(line_->input.begin(), n, data);
    line_->input.erase(line_->input.begin(), line_->input.begin() + n);
    return n;
  }

  // Fault indexes are counted under the line's lock. For example, failedWrite = 3 makes the third
  // write return -1 without reaching the camera, and shortWrite = 2 passes 4 of an 8-byte write.
  int Write(const uint8_t* data, int count) override {
    std::lock_guard writing(write_mutex_);
    Camera* camera;
    int rate;
    int take = count;
    {
      std::lock_guard lock(line_->mutex);
      camera = line_->Working();
      rate = line_->settings.baud;
      const int index = ++line_->writes;
      if (index == line_->faults.failedWrite) camera = nullptr;
      if (index == line_->faults.shortWrite) take = count / 2;
    }
    if (!camera) return -1;
    // The camera answers on its own thread; the line's lock is not held here.
    const auto taken =
        static_cast<int>(camera->Receive({data, static_cast<std::size_t>(take)}, rate));
    // A non-empty write the camera takes nothing of is reported as failure; a zero-length write
    // returns 0.
    return taken == 0 && count > 0 ? -1 : taken;
  }

  void Flush(bool input, bool) override {
    std::lock_guard lock(line_->mutex);
    if (input) line_->input.clear();
  }

 private:
  std::shared_ptr<PortLine> line_;
  std::mutex write_mutex_;  // writes from two threads do not interleave
};

}  // namespace

InProcessPort::InProcessPort(Camera& camera, DeviceFaults faults)
    : line_(std::make_shared<PortLine>(camera, std::move(faults))) {
  camera.SetSender(
      [line = line_](std::span<const uint8_t> bytes, int rate) { line->FromCamera(bytes, rate); });
}

// Removes the COM registration first, so no new device opens through this port. It then clears the
// camera under the lock, so devices opened earlier find no working camera, and only then detaches
// the sender.
InProcessPort::~InProcessPort() {
  if (installed_as_ != 0) serial::RemoveTestDevice(installed_as_);
  Camera* camera;
  {
    std::lock_guard lock(line_->mutex);
    camera = line_->camera;
    line_->camera = nullptr;
  }
  camera->SetSender(nullptr);
}

// The registered factory captures `this`, so the destructor removes the registration before the
// port goes.
void InProcessPort::InstallAs(int comNumber) {
  if (installed_as_ != 0) serial::RemoveTestDevice(installed_as_);
  installed_as_ = comNumber;
  serial::InstallTestDevice(comNumber, [this] { return Open(); });
}

// One device at a time: deviceOpen is cleared only by a device's destructor, which also discards
// queued input.
std::unique_ptr<serial::Device> InProcessPort::Open() {
  std::lock_guard lock(line_->mutex);
  if (line_->deviceOpen) return nullptr;
  line_->deviceOpen = true;
  return std::make_unique<CameraDevice>(line_);
}

}  // namespace camera_sim
