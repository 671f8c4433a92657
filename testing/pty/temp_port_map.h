// A temporary ports folder and an empty default device folder, in force while it lives (so that
// COMn never falls back to a real /dev/ttyS node); the folders in force before come back when it
// ends.
#pragma once

#include <filesystem>

#include "platform/serial/port_map.h"
#include "testing/pty/temp_folder.h"

namespace pty {

class TempPortMap {
 public:
  TempPortMap() : savedPorts_(serial::PortsFolder()), savedDefault_(serial::DefaultDeviceFolder()) {
    std::filesystem::create_directory(Ports());
    std::filesystem::create_directory(Dev());
    serial::SetPortsFolder(Ports());
    serial::SetDefaultDeviceFolder(Dev());
  }
  ~TempPortMap() {
    serial::SetPortsFolder(savedPorts_);
    serial::SetDefaultDeviceFolder(savedDefault_);
  }
  TempPortMap(const TempPortMap&) = delete;
  TempPortMap& operator=(const TempPortMap&) = delete;

  std::filesystem::path Ports() const { return root_.Path() / "ports"; }
  std::filesystem::path Dev() const { return root_.Path() / "dev"; }

 private:
  TempFolder root_;
  std::filesystem::path savedPorts_;
  std::filesystem::path savedDefault_;
};

}  // namespace pty
