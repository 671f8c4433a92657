/*
 * Runs the receive worker, which polls the port's input queue and moves waiting bytes to the end
 * of the shared receive buffer under RxLock. Each turn transfers once before checking Downloading,
 * so bytes that arrived before the run ended are still taken in.
 */
#include "download_tool/receive_thread.h"

#include <algorithm>
#include <mutex>

#include "download_tool/rx_buffer.h"
#include "platform/win32/comm.h"

namespace {

void TransferWaitingBytes(TRunState& run) {
  win32::DWORD errors = 0;
  win32::COMSTAT status;
  win32::ClearCommError(run.hComPort, &errors, &status);
  // The lock is only taken when bytes are waiting.
  if (status.cbInQue == 0) return;
  std::lock_guard lock(run.RxLock);
  const win32::DWORD space = static_cast<win32::DWORD>(kRxBufferSize - run.RxCount);
  // A full buffer gives zero space, so bytes stay queued at the port until ClearRxBuffer makes
  // room.
  const win32::DWORD wanted = std::min(status.cbInQue, space);
  if (wanted == 0) return;
  win32::DWORD read = 0;
  if (!win32::ReadFile(run.hComPort, run.RxWritePtr, wanted, &read, nullptr)) return;
  // Clamping the reported count keeps RxCount at or below kRxBufferSize.
  read = std::min(read, wanted);
  run.RxCount += static_cast<int>(read);
  run.RxWritePtr += read;
}

}  // namespace

int ReceiveThread(TRunState& run) {
  for (;;) {
    TransferWaitingBytes(run);
    if (!run.Downloading) {
      run.ReceiveThreadRunning = false;
      return 0;
    }
    win32::Sleep(kRxPollPauseMs);
  }
}

win32::DWORD ReceiveThreadEntry(void* runState) {
  return static_cast<win32::DWORD>(ReceiveThread(*static_cast<TRunState*>(runState)));
}
