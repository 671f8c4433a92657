/*
 * Installs a counted line behind the COM number and hooks its afterWrite, so Settle runs in the
 * writing thread before the write returns. Settle asks the camera simulation to settle against the
 * bytes written so far, and checks arrival with InRxBuffer. When AwaitTakenPercentages was called,
 * it also waits until the percentage is taken. The destructor removes the test device.
 */
#include "download_tool/test_support/settled_camera_line.h"

#include <gtest/gtest.h>

#include "download_tool/test_support/run_fixture.h"
#include "download_tool/test_support/rx_arrival.h"
#include "platform/serial/test_device_seam.h"
#include "testing/camera_sim/settled_line.h"

namespace download_test {

SettledCameraLine::SettledCameraLine(TRunState& run, const camera_sim::Camera& camera,
                                     int comNumber)
    : run_(run),
      camera_(camera),
      comNumber_(comNumber),
      counts_(pty::InstallCountedLine(comNumber)) {
  counts_->afterWrite = [this](const std::function<int()>&) { Settle(); };
}

SettledCameraLine::~SettledCameraLine() {
  serial::RemoveTestDevice(comNumber_);
}

void SettledCameraLine::Settle() {
  // Uses the line's total read count with no baseline, so each arrival check covers everything
  // read on the line.
  EXPECT_TRUE(camera_sim::SettleLine(camera_, counts_->written, [this](std::size_t sent) {
    return InRxBuffer(run_, counts_->read, sent);
  })) << "the line did not settle";
  if (awaitPercentages_) {
    // A taken percentage has been swapped back to -1, so any negative value counts as taken.
    EXPECT_TRUE(WaitUntil([this] { return run_.ProgressPercent < 0; }, std::chrono::seconds(5)))
        << "the window did not take the percentage";
  }
}

}  // namespace download_test
