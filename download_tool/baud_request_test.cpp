/*
 * Checks RequestBaudRate's timing and answers against a thread playing the GUI side, and then on a
 * pty line served by BaudServer.
 */
#include "download_tool/baud_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "download_tool/test_support/baud_server.h"
#include "download_tool/test_support/run_fixture.h"
#include "testing/pty/pty_pair.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Answers the cell with `answer` as soon as a rate appears in it.
void ServeAtOnce(std::atomic<int>& cell, int answer, Clock::time_point& postedAt) {
  while (cell <= 0) std::this_thread::sleep_for(100us);
  // The time is taken before answering, so postedAt minus start measures the 100 ms wait before
  // posting.
  postedAt = Clock::now();
  cell = answer;
}

TEST(RequestBaudRateTest, PostsAfterAHundredMillisecondsAndLearnsOfTheServedRate) {
  for (const int answer : {0, -1}) {
    std::atomic<int> cell{0};
    Clock::time_point postedAt;
    std::thread gui(ServeAtOnce, std::ref(cell), answer, std::ref(postedAt));
    const auto start = Clock::now();
    EXPECT_EQ(RequestBaudRate(115200, cell), answer);
    const auto end = Clock::now();
    gui.join();
    EXPECT_GE(postedAt - start, 100ms);
    EXPECT_GE(end - start, 100ms);
    // The answer comes at once, so the call returns well within a second.
    EXPECT_LT(end - start, 1s);
  }
}

TEST(RequestBaudRateTest, WaitsWhileTheRequestIsNotServed) {
  std::atomic<int> cell{0};
  std::thread gui([&] {
    while (cell <= 0) std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(250ms);
    cell = 0;
  });
  const auto start = Clock::now();
  EXPECT_EQ(RequestBaudRate(9600, cell), 0);
  gui.join();
  // At least 100 ms before posting plus the 250 ms the request is held gives at least 350 ms.
  EXPECT_GE(Clock::now() - start, 350ms);
}

class RequestBaudRateOnPortTest : public RunFixture {};

TEST_F(RequestBaudRateOnPortTest, TheServedRateIsInForceOnTheLine) {
  pty::PtyPair far(Ports(), 7);
  ASSERT_TRUE(OpenPort(7, 9600));
  BaudServer server(run);
  EXPECT_EQ(RequestBaudRate(115200, run.BaudRequest), 0);
  EXPECT_EQ(far.SlaveLine().settings.baud, 115200);
  // The server has set the cell back to 0 once the rate was in force.
  EXPECT_EQ(run.BaudRequest, 0);
}

}  // namespace
}  // namespace download_test
