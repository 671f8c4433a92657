/*
 * Serialises one exchange on the port: constructing the object takes ExchangeLock, ComWrite pushes
 * the bytes out and records a short write, and destruction releases the lock before any message
 * box appears.
 */
#include "download_tool/port_exchange.h"

#include "download_tool/error_box.h"
#include "platform/win32/comm.h"

// The unique_lock locks ExchangeLock here and holds it for the object's whole life.
TPortExchange::TPortExchange(TRunState& run) : run_(run), lock_(run.ExchangeLock) {}

TPortExchange::~TPortExchange() {
  lock_.unlock();
  if (shortWrite_) ShowErrorBox("Not Write Correctly !!");
}

int TPortExchange::ComWrite(const uint8_t* data, int count) {
  int written = 0;
  while (written < count) {
    win32::DWORD wrote = 0;
    const win32::BOOL ok = win32::WriteFile(
        run_.hComPort, data + written, static_cast<win32::DWORD>(count - written), &wrote, nullptr);
    written += static_cast<int>(wrote);
    // A failed call can still report bytes written, so they are counted before the loop stops.
    if (!ok || wrote == 0) break;
  }
  if (written < count) shortWrite_ = true;
  return written;
}
