#include "bench/sim_link.h"

#include <stdexcept>

#include "download_tool/com_port.h"
#include "download_tool/receive_thread.h"
#include "download_tool/test_support/run_fixture.h"
#include "platform/serial/port_map.h"
#include "platform/win32/threads.h"

namespace bench {

SimLink::PortFolders::PortFolders(const std::filesystem::path& root)
    : root_(root),
      savedPorts_(serial::PortsFolder()),
      savedDefault_(serial::DefaultDeviceFolder()) {
  // An empty device folder keeps COM1 from falling back to a real /dev/ttyS0.
  std::filesystem::create_directory(Ports());
  std::filesystem::create_directory(root_ / "dev");
  serial::SetPortsFolder(Ports());
  serial::SetDefaultDeviceFolder(root_ / "dev");
}

SimLink::PortFolders::~PortFolders() {
  serial::SetPortsFolder(savedPorts_);
  serial::SetDefaultDeviceFolder(savedDefault_);
}

std::filesystem::path SimLink::PortFolders::Ports() const {
  return root_ / "ports";
}

SimLink::SimLink(const camera_sim::CameraConfig& config)
    : portFolders_(folder_.Path()), camera_(config), transport_(camera_, portFolders_.Ports(), 1) {
  run_.ComPortNo = 1;
  run_.ComBaudRate = kLinkBaud;
  if (OpenComPort(run_, 1) != 0) throw std::runtime_error("COM1 cannot be opened");
  run_.Downloading = true;
  run_.ReceiveThreadRunning = true;
  const win32::HANDLE worker =
      win32::CreateThread(nullptr, 0, ReceiveThreadEntry, &run_, 0, nullptr);
  if (worker == nullptr) {
    run_.Downloading = false;
    run_.ReceiveThreadRunning = false;
    OpenComPort(run_, 0);
    throw std::runtime_error("the receive worker cannot be started");
  }
  win32::CloseHandle(worker);
}

SimLink::~SimLink() {
  run_.Downloading = false;
  download_test::WaitUntil([this] { return !run_.ReceiveThreadRunning; });
  OpenComPort(run_, 0);
}

}  // namespace bench
