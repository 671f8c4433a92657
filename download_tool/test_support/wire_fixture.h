// A run with its port open on a pseudo-terminal (COM1), counted (testing/pty/counted_line.h), and
// its receive worker running; the test holds the far end.
#pragma once

#include <memory>

#include "download_tool/test_support/run_fixture.h"
#include "download_tool/test_support/scripted_far_end.h"
#include "testing/pty/counted_line.h"
#include "testing/pty/pty_pair.h"

namespace download_test {

class WireFixture : public RunFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The line for a scripted far end.
  ScriptedLine ScriptLine() { return {*far, *counts, run}; }

  std::unique_ptr<pty::PtyPair> far;
  std::shared_ptr<pty::LineCounts> counts;
};

}  // namespace download_test
