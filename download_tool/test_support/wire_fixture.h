// A run with its port open on a pseudo-terminal (COM1) and its receive worker running; the test
// holds the far end.
#pragma once

#include <memory>

#include "download_tool/test_support/run_fixture.h"
#include "testing/pty/pty_pair.h"

namespace download_test {

class WireFixture : public RunFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<pty::PtyPair> far;
};

}  // namespace download_test
