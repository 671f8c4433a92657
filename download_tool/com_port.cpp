/*
 * Opens, configures and closes the run's COM port, keeping the handle in run.hComPort and whether
 * it is open in ComPortOpened.
 */
#include "download_tool/com_port.h"

#include <string>

#include "download_tool/error_box.h"
#include "platform/win32/comm.h"

int OpenComPort(TRunState& run, uint8_t mode) {
  if (mode == 1) {
    // ComPortNo 12 gives the device name "\\.\COM12".
    const std::string name = "\\\\.\\COM" + std::to_string(run.ComPortNo);
    const win32::HANDLE port =
        win32::CreateFileA(name.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                           win32::OPEN_EXISTING, 0, nullptr);
    if (port == win32::INVALID_HANDLE_VALUE) {
      ShowErrorBox("Comport cannot open!!");
      return -1;
    }
    // Stored before SetComBaudRate, which works on run.hComPort.
    run.hComPort = port;
    if (SetComBaudRate(run, run.ComBaudRate) != 0) {
      ShowErrorBox("Config Baudrate Error!!");
      win32::CloseHandle(port);
      run.hComPort = win32::INVALID_HANDLE_VALUE;
      return -1;
    }
    ComPortOpened = true;
    return 0;
  }
  // Only a port marked open is closed, so closing twice or with nothing open does nothing.
  if (ComPortOpened) {
    win32::CloseHandle(run.hComPort);
    run.hComPort = win32::INVALID_HANDLE_VALUE;
    ComPortOpened = false;
  }
  return 0;
}

int SetComBaudRate(TRunState& run, int baud) {
  win32::DCB settings;
  // Starting from the current state keeps every setting not written below, such as flow control.
  win32::GetCommState(run.hComPort, &settings);
  settings.BaudRate = static_cast<win32::DWORD>(baud);
  settings.ByteSize = 8;
  settings.Parity = win32::NOPARITY;
  settings.StopBits = win32::ONESTOPBIT;
  return win32::SetCommState(run.hComPort, &settings) ? 0 : -1;
}
