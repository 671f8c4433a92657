/*
 * Posts the rate after 100 ms, then polls every 100 ms until the cell is no longer positive.
 */
#include "download_tool/baud_request.h"

#include "platform/win32/threads.h"

namespace {
constexpr win32::DWORD kBaudPollMs = 100;
}

int RequestBaudRate(int baud, std::atomic<int>& cell) {
  win32::Sleep(kBaudPollMs);
  cell = baud;
  while (cell > 0) win32::Sleep(kBaudPollMs);
  return cell < 0 ? -1 : 0;
}
