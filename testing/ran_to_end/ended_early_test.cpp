// Cases that GoogleTest never reports as failed, though their process ends in a way that must fail
// them. CTest runs them as it runs every case, and each is expected to fail there;
// ended_early_check.sh shows that the program itself gives no other reason to.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The status a sanitizer's report at exit gives the process once every case has passed (it is
// LeakSanitizer's).
constexpr int kReportAtExitStatus = 23;

// Code under test that ends the process with status 0: the case never reaches its checks.
TEST(EndedEarly, ExitWithStatusZeroInTheMiddleOfACase) {
  std::exit(0);
}

TEST(EndedEarly, ReportAfterTheLastCase) {
  std::atexit([] { std::_Exit(kReportAtExitStatus); });
}

}  // namespace
