/*
 * Tests thread start, Sleep, both test hooks and the message box. Each test that installs a hook
 * clears it again before its checks, so a failed expectation does not leave the hook set for later
 * tests.
 */
#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/gui/message_box.h"
#include "platform/win32/message_box.h"
#include "platform/win32/threads_test_seam.h"

namespace win32 {
namespace {

using namespace std::chrono_literals;

struct Started {
  std::atomic<bool> ran{false};
  // Written by the new thread and read by the test, so both fields are atomic.
  std::atomic<std::thread::id> on{};
};

DWORD Entry(void* parameter) {
  auto* started = static_cast<Started*>(parameter);
  started->on = std::this_thread::get_id();
  started->ran = true;
  return 0;
}

TEST(Win32ThreadsTest, AThreadStartsAtOnceWithItsParameter) {
  Started started;
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, Entry, &started, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!started.ran && std::chrono::steady_clock::now() < deadline) Sleep(1);
  EXPECT_TRUE(started.ran);
  // Proves the entry ran on another thread, not inside CreateThread on the calling thread.
  EXPECT_NE(started.on.load(), std::this_thread::get_id());
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Win32ThreadsTest, SleepLastsAtLeastItsTime) {
  const auto start = std::chrono::steady_clock::now();
  Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

DWORD OtherEntry(void*) {
  return 0;
}

TEST(Win32ThreadsTest, ARefusedCreationStartsNothing) {
  std::vector<LPTHREAD_START_ROUTINE> asked;
  SetThreadCreationHook([&](LPTHREAD_START_ROUTINE start) {
    asked.push_back(start);
    // Refuses only Entry, so OtherEntry shows that the hook lets other creations through.
    return start == Entry;
  });
  Started started;
  const HANDLE refused = CreateThread(nullptr, 0, Entry, &started, 0, nullptr);
  const HANDLE other = CreateThread(nullptr, 0, OtherEntry, nullptr, 0, nullptr);
  SetThreadCreationHook(nullptr);
  EXPECT_EQ(refused, nullptr);
  EXPECT_NE(other, nullptr);
  CloseHandle(other);
  EXPECT_EQ(asked, (std::vector<LPTHREAD_START_ROUTINE>{Entry, OtherEntry}));
  // Gives a thread that should not exist time to set ran before the check.
  Sleep(20);
  EXPECT_FALSE(started.ran);
}

TEST(Win32ThreadsTest, TheSleepHookTakesThePauseInstead) {
  std::vector<DWORD> pauses;
  SetSleepHook([&](DWORD ms) { pauses.push_back(ms); });
  const auto start = std::chrono::steady_clock::now();
  Sleep(2000);
  Sleep(2);
  const auto took = std::chrono::steady_clock::now() - start;
  SetSleepHook(nullptr);
  EXPECT_EQ(pauses, (std::vector<DWORD>{2000, 2}));
  // The hook took both pauses, so the whole run stays far below the 2002 ms asked for.
  EXPECT_LT(took, 1s);
}

TEST(Win32MessageBoxTest, TheBoxGoesToTheWindowBoxOnTheCallingThread) {
  std::vector<gui::MessageBoxRequest> shown;
  // The hook records each request instead of showing a window, including the thread it came from.
  gui::SetMessageBoxHook([&](const gui::MessageBoxRequest& request) { shown.push_back(request); });
  EXPECT_EQ(MessageBoxA(nullptr, "Comport cannot open!!", "Error", MB_OK), IDOK);
  gui::SetMessageBoxHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Comport cannot open!!");
  EXPECT_EQ(shown[0].title, "Error");
  // Shows that the box was requested on the thread that called MessageBoxA.
  EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace win32
