// For tests: a temporary ports folder and default device folder in force for the fixture's life.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/serial/port_map.h"
#include "testing/pty/temp_folder.h"

namespace serial {

class TempPortFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPorts_ = PortsFolder();
    savedDefault_ = DefaultDeviceFolder();
    std::filesystem::create_directory(Ports());
    std::filesystem::create_directory(Dev());
    SetPortsFolder(Ports());
    SetDefaultDeviceFolder(Dev());
  }
  void TearDown() override {
    SetPortsFolder(savedPorts_);
    SetDefaultDeviceFolder(savedDefault_);
  }

  std::filesystem::path Ports() const { return root_.Path() / "ports"; }
  std::filesystem::path Dev() const { return root_.Path() / "dev"; }

 private:
  pty::TempFolder root_;
  std::filesystem::path savedPorts_;
  std::filesystem::path savedDefault_;
};

}  // namespace serial
