/*
 * SetUp builds the pseudo-terminal for COM1, installs the counted line over it, opens the port at
 * 115200 and starts the worker. TearDown stops the worker and closes the port through RunFixture
 * before it removes the device and the pty.
 */
#include "download_tool/test_support/wire_fixture.h"

#include <gtest/gtest.h>

#include "platform/serial/test_device_seam.h"

namespace download_test {

void WireFixture::SetUp() {
  RunFixture::SetUp();
  far = std::make_unique<pty::PtyPair>(Ports(), 1);
  counts = pty::InstallCountedLine(1);
  ASSERT_TRUE(OpenPort(1, 115200));
  StartReceiver();
}

void WireFixture::TearDown() {
  RunFixture::TearDown();
  serial::RemoveTestDevice(1);
  far.reset();
}

}  // namespace download_test
