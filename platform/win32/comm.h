// COM devices as the main program uses them, on the serial layer.
//
// Kept from the real calls: a port opens by its device name "\\.\COMn" for reading and writing,
// unshared, only when it exists (n through the port map, 1 to 255); the settings record is read
// and written as a whole, and a write of it changes baud rate, byte size, parity and stop bits
// while the driver keeps every other setting as it was; the input-queue count; reads of bytes
// already waiting; synchronous writes that report how much went out. Not kept: overlapped I/O,
// time-outs, queue sizes, handshake fields, error codes (GetLastError). The serial layer latches
// no line errors, so ClearCommError always reports none. Tests may put devices under other names
// (device_name_seam.h).
#pragma once

#include "platform/win32/handle_table.h"
#include "platform/win32/types.h"

namespace win32 {

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD OPEN_EXISTING = 3;

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE MARKPARITY = 3;
inline constexpr BYTE SPACEPARITY = 4;

inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE ONE5STOPBITS = 1;
inline constexpr BYTE TWOSTOPBITS = 2;

// The line-settings record.
struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = 0;
  BYTE ByteSize = 0;
  BYTE Parity = NOPARITY;
  BYTE StopBits = ONESTOPBIT;
};

struct COMSTAT {
  DWORD cbInQue = 0;   // bytes waiting in the input queue
  DWORD cbOutQue = 0;  // always 0: writes are synchronous
};

// `security` and `templateFile` are ignored. Only OPEN_EXISTING, share mode 0 and no flags (no
// overlapped I/O) are served; INVALID_HANDLE_VALUE for anything else, for a name that is not a COM
// device, and for a port that is missing or held elsewhere.
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);

BOOL GetCommState(HANDLE port, DCB* settings);
// FALSE when the driver refuses any of the four values; the port then keeps its settings.
BOOL SetCommState(HANDLE port, DCB* settings);

// `errors` (may be null) becomes 0; `status` (may be null) gets the input-queue count.
BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status);

// Reads up to `count` bytes that are already waiting; never waits. `overlapped` must be null.
BOOL ReadFile(HANDLE port, void* buffer, DWORD count, DWORD* read, void* overlapped);
// Writes synchronously; `written` gets how many bytes went out. FALSE when none could be written.
BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, DWORD* written, void* overlapped);

}  // namespace win32
