// The camera's in-process end of the line: serial devices backed by the camera model, for what a
// pseudo-terminal cannot show: rates the driver refuses, a write that comes up short or fails,
// the device vanishing mid-run (Faults::vanishAfterBytes). Answers sent at a rate other than the
// device's arrive garbled, as on a real line.
#pragma once

#include <memory>
#include <set>

#include "platform/serial/serial_device.h"
#include "testing/camera_sim/camera.h"

namespace camera_sim {

struct DeviceFaults {
  std::set<int> refusedRates;  // SetSettings with one of these baud rates fails
  int shortWrite = 0;   // the n-th write (1-based, counted over all opens) takes half its bytes
  int failedWrite = 0;  // the n-th write takes nothing and returns -1
};

struct PortLine;

class InProcessPort {
 public:
  // Answers of `camera` go to the device open at the time (none: they are lost). The camera
  // must outlive the port, and no device call may be running when the port goes.
  explicit InProcessPort(Camera& camera, DeviceFaults faults = {});
  ~InProcessPort();
  InProcessPort(const InProcessPort&) = delete;
  InProcessPort& operator=(const InProcessPort&) = delete;

  // A device on the line, or null while another one is open (the port is exclusive). The line
  // keeps its settings from one open to the next, 9600 8N1 at first. A device that outlives the
  // port fails every call.
  std::unique_ptr<serial::Device> Open();
  // Puts Open behind COMn for serial::OpenComPort, until the port goes.
  void InstallAs(int comNumber);

 private:
  std::shared_ptr<PortLine> line_;
  int installed_as_ = 0;
};

}  // namespace camera_sim
