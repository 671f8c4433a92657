// The state of a download run that the GUI thread, the download worker and the receive worker
// share. The main window holds one as a member; the run's functions take it by reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/win32/threads.h"
#include "platform/win32/types.h"

inline constexpr int kRxBufferSize = 1024;

struct TRunState {
  TRunState() = default;
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;

  // Set by the GUI thread at the click, before the workers start; cleared by the download worker
  // at the end of the run.
  std::atomic<bool> Downloading{false};

  // Filled by the GUI thread at the click; read by the download worker.
  int DSP_Select = 0;
  int CM_Select = 0;
  int Motor_Select = 0;
  std::string DSP_Path;
  std::string CM_Path;
  std::string Motor_Path;
  int ComPortNo = 0;
  int ComBaudRate = 0;

  // Bytes of all selected images (24448 for the DSP image); download worker only.
  int TotalBytes = 0;

  // Baud-change request cell: above 0 a rate the worker wants, 0 served, -1 refused.
  std::atomic<int> BaudRequest{0};

  // Bytes received since the last clear, guarded by RxLock. RxWritePtr is always
  // RxBuffer + RxCount.
  uint8_t RxBuffer[kRxBufferSize] = {};
  int RxCount = 0;
  uint8_t* RxWritePtr = RxBuffer;
  win32::CRITICAL_SECTION RxLock;

  // Held by each exchange on the port from its clear to the end of its wait; taken before RxLock.
  win32::CRITICAL_SECTION ExchangeLock;

  // Progress: ProgressBase and PhasePercent are the download worker's during a run;
  // ProgressPercent is the percentage waiting to be shown, -1 for none.
  int ProgressBase = 0;
  double PhasePercent = 0.0;
  std::atomic<int> ProgressPercent{-1};

  std::atomic<bool> DownloadThreadRunning{false};
  std::atomic<bool> ReceiveThreadRunning{false};

  win32::HANDLE hComPort = win32::INVALID_HANDLE_VALUE;
};

// Program-wide: true from a successful open of the port until it is closed (GUI thread only).
extern bool ComPortOpened;
// Program-wide: the phase of the previous ShowProgress call, 0xFF for none.
extern uint8_t LastPhase;
