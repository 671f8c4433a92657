#include "download_tool/test_support/wire_fixture.h"

#include <gtest/gtest.h>

namespace download_test {

void WireFixture::SetUp() {
  RunFixture::SetUp();
  far = std::make_unique<pty::PtyPair>(Ports(), 1);
  ASSERT_TRUE(OpenPort(1, 115200));
  StartReceiver();
}

void WireFixture::TearDown() {
  RunFixture::TearDown();
  far.reset();
}

}  // namespace download_test
