// A terminal's line record, read and written through termios2 so that any baud rate can be named,
// standard or not. On a pseudo-terminal master these calls reach the slave's record.
#pragma once

#include "platform/serial/serial_device.h"

namespace serial {

struct TerminalLine {
  LineSettings settings;
  bool raw = false;                // no line editing, echo, signals, input or output processing
  bool receiverOn = false;         // CREAD
  bool ignoresModemLines = false;  // CLOCAL
  bool hardwareFlow = false;       // CRTSCTS
  bool softwareFlow = false;       // IXON or IXOFF
};

// False when the descriptor answers no line record.
bool ReadTerminalLine(int fd, TerminalLine& out);

// Puts the line in raw mode with the receiver on, modem lines ignored and the given rate, data
// bits, parity and stop bits; its flow control stays as it was. The record is read back: when the
// driver refused or altered any value, the previous record is restored and the result is false.
bool ApplyLineSettings(int fd, const LineSettings& settings);

}  // namespace serial
