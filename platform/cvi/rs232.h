// The RS-232 library: COM ports by number, 1 to 255, reached through the serial layer's port map
// (ports/COMn beside the program, else /dev/ttyS<n-1>) and opened exclusively. Everything runs
// on the one thread of the user interface.
//
// Kept from the real library: a port opens with its rate, parity (0 none, 1 odd, 2 even, 3 mark,
// 4 space), data bits (5 to 8) and stop bits (1 or 2); opening an open port again changes its
// settings in place, without ever letting it go; writes wait at most the port's time-out and
// report how many bytes were accepted; reads take only bytes already waiting; a receive callback
// runs inside event processing (RunUserInterface, ProcessSystemEvents, the loops of pop-ups)
// whenever characters wait, again on every pass while some remain. Not kept: device names other
// than the default, software and hardware handshakes (only mode 0 is served), notify counts and
// event characters, the other event kinds. The input queue shows at most its size; bytes beyond
// wait in the driver and come next. On a port that is not open every operation fails.
#pragma once

namespace cvi {

inline constexpr int LWRS_RXCHAR = 1;  // event mask bit: characters have arrived

using ComCallbackPtr = void (*)(int portNumber, int eventMask, void* callbackData);

// 0 when the port is open with these settings. `deviceName` must be empty; queue sizes from 1.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// Closes the port and removes its receive callback.
int CloseCom(int port);
// The time a write may take, in seconds (more than 0); 10 s until set.
int SetComTime(int port, double timeoutSeconds);
int SetXMode(int port, int mode);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
// With a callback: `callback` runs with (port, LWRS_RXCHAR, callbackData) whenever characters
// wait, if `eventMask` holds LWRS_RXCHAR. A null callback removes the port's callback.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData);
// The bytes accepted within the time-out; fewer at once when the device has gone away, and a
// negative result when it took none.
int ComWrt(int port, const void* buffer, int count);
int ComWrtByte(int port, int byte);
// Bytes waiting in the input queue.
int GetInQLen(int port);
// Reads at most `count` waiting bytes and returns how many, without waiting.
int ComRd(int port, void* buffer, int count);

}  // namespace cvi
