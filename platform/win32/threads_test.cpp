#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gui/message_box.h"
#include "platform/win32/message_box.h"

namespace win32 {
namespace {

using namespace std::chrono_literals;

struct Started {
  std::atomic<bool> ran{false};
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
  EXPECT_NE(started.on.load(), std::this_thread::get_id());
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Win32ThreadsTest, SleepLastsAtLeastItsTime) {
  const auto start = std::chrono::steady_clock::now();
  Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

TEST(Win32MessageBoxTest, TheBoxGoesToTheWindowBoxOnTheCallingThread) {
  std::vector<gui::MessageBoxRequest> shown;
  gui::SetMessageBoxHook([&](const gui::MessageBoxRequest& request) { shown.push_back(request); });
  EXPECT_EQ(MessageBoxA(nullptr, "Comport cannot open!!", "Error", MB_OK), IDOK);
  gui::SetMessageBoxHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Comport cannot open!!");
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace win32
