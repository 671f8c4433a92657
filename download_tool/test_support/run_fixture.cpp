/*
 * Drives a run the way the tool does: it sets the port number and baud in the run before opening,
 * and sets the receive flags before starting the worker. TearDown stops the worker, closes the
 * port with mode 0, and only then drops the settled line, which must go after the port is closed.
 * The temporary port folders go last.
 */
#include "download_tool/test_support/run_fixture.h"

#include <gtest/gtest.h>

#include <thread>

#include "download_tool/com_port.h"
#include "download_tool/receive_thread.h"
#include "platform/win32/threads.h"

namespace download_test {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before the deadline, so a condition that already holds returns true
  // even with a zero timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RunFixture::TearDown() {
  StopReceiver();
  OpenComPort(run, 0);
  settledLine.reset();
  pty::TempPortFolders::TearDown();
}

bool RunFixture::OpenPort(int number, int baud) {
  run.ComPortNo = number;
  run.ComBaudRate = baud;
  return OpenComPort(run, 1) == 0;
}

void RunFixture::SettleLineTo(const camera_sim::Camera& camera, int number) {
  settledLine.emplace(run, camera, number);
}

void RunFixture::StartReceiver() {
  run.Downloading = true;
  // Both flags are set before the thread exists. Otherwise StopReceiver's wait on
  // ReceiveThreadRunning could see false before the worker had started.
  run.ReceiveThreadRunning = true;
  const win32::HANDLE worker =
      win32::CreateThread(nullptr, 0, ReceiveThreadEntry, &run, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  // The handle is closed at once, because the worker's end is watched through
  // ReceiveThreadRunning.
  win32::CloseHandle(worker);
}

void RunFixture::StopReceiver() {
  run.Downloading = false;
  ASSERT_TRUE(WaitUntil([this] { return !run.ReceiveThreadRunning; }));
}

}  // namespace download_test
