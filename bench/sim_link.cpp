/*
 * Opens COM1 at the link rate and starts the receive worker on the run state, and undoes both on
 * destruction. The run flags are set before the thread is created.
 */
#include "bench/sim_link.h"

#include <stdexcept>

#include "bench/download_case.h"
#include "download_tool/com_port.h"
#include "download_tool/receive_thread.h"
#include "download_tool/test_support/run_fixture.h"
#include "platform/win32/threads.h"

namespace bench {

SimLink::SimLink() {
  run_.ComPortNo = 1;
  run_.ComBaudRate = kLinkBaud;
  if (OpenComPort(run_, 1) != 0) throw std::runtime_error("COM1 cannot be opened");
  run_.Downloading = true;
  run_.ReceiveThreadRunning = true;
  const win32::HANDLE worker =
      win32::CreateThread(nullptr, 0, ReceiveThreadEntry, &run_, 0, nullptr);
  // The flags are cleared and the port is closed here, because the destructor does not run after a
  // constructor throws.
  if (worker == nullptr) {
    run_.Downloading = false;
    run_.ReceiveThreadRunning = false;
    OpenComPort(run_, 0);
    throw std::runtime_error("the receive worker cannot be started");
  }
  win32::CloseHandle(worker);
}

SimLink::~SimLink() {
  run_.Downloading = false;
  // Clearing Downloading asks the worker to stop; the port is closed only after the worker reports
  // that it has stopped.
  download_test::WaitUntil([this] { return !run_.ReceiveThreadRunning; });
  OpenComPort(run_, 0);
}

}  // namespace bench
