// Uses the kernel's termios2 (TCGETS2/TCSETS2, BOTHER) directly; <termios.h> would clash with
// <asm/termbits.h> and cannot name a rate without a B-constant.
#include "platform/serial/terminal_line.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdlib>

namespace serial {
namespace {

// Raw mode is what a binary link needs on this system, where a terminal by default edits lines,
// echoes, turns bytes into signals and translates or drops bytes: it switches off line editing,
// echo and signal characters (kCookedLocal), every translation, stripping and marking of received
// bytes (kCookedInput) and the processing of sent bytes (OPOST), and lets a read return each byte
// as it comes. It also turns the receiver on and makes the line ignore the modem's carrier line
// (CLOCAL): a port here would otherwise hang up when a three-wire cable carries no carrier.
// Flow control (CRTSCTS, IXON, IXOFF, IXANY) is no part of it: it stays as the driver has it.
constexpr tcflag_t kCookedLocal = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;
constexpr tcflag_t kCookedInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK;
constexpr tcflag_t kLineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// Read-backs within 2 % of the rate asked for count as taken; a UART tolerates that much.
bool RateTaken(speed_t asked, speed_t actual) {
  return std::abs(static_cast<long>(asked) - static_cast<long>(actual)) * 50 <=
         static_cast<long>(asked);
}

bool Get(int fd, termios2& record) {
  return ioctl(fd, TCGETS2, &record) == 0;
}
bool Set(int fd, const termios2& record) {
  return ioctl(fd, TCSETS2, &record) == 0;
}

tcflag_t DataBitsFlag(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

int DataBitsOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

tcflag_t ParityFlags(Parity parity) {
  switch (parity) {
    case Parity::kOdd:
      return PARENB | PARODD;
    case Parity::kEven:
      return PARENB;
    case Parity::kMark:
      return PARENB | CMSPAR | PARODD;
    case Parity::kSpace:
      return PARENB | CMSPAR;
    case Parity::kNone:
      break;
  }
  return 0;
}

Parity ParityOf(tcflag_t cflag) {
  if (!(cflag & PARENB)) return Parity::kNone;
  if (cflag & CMSPAR) return (cflag & PARODD) ? Parity::kMark : Parity::kSpace;
  return (cflag & PARODD) ? Parity::kOdd : Parity::kEven;
}

// Termios has one stop bit or two; 1.5 exists only with 5 data bits, where CSTOPB means it.
bool Representable(const LineSettings& settings) {
  if (settings.baud <= 0 || settings.dataBits < 5 || settings.dataBits > 8) return false;
  return settings.stopBits != StopBits::kOneAndHalf || settings.dataBits == 5;
}

StopBits StopBitsOf(tcflag_t cflag) {
  if (!(cflag & CSTOPB)) return StopBits::kOne;
  return (cflag & CSIZE) == CS5 ? StopBits::kOneAndHalf : StopBits::kTwo;
}

void MakeRaw(termios2& record) {
  record.c_iflag &= ~kCookedInput;
  record.c_oflag &= ~OPOST;
  record.c_lflag &= ~kCookedLocal;
  record.c_cflag |= CREAD | CLOCAL;
  record.c_cc[VMIN] = 1;
  record.c_cc[VTIME] = 0;
}

void SetRate(termios2& record, speed_t baud) {
  record.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  record.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  record.c_ispeed = baud;
  record.c_ospeed = baud;
}

bool Matches(const termios2& wanted, const termios2& actual) {
  return (wanted.c_cflag & (kLineBits | CRTSCTS | CREAD | CLOCAL)) ==
             (actual.c_cflag & (kLineBits | CRTSCTS | CREAD | CLOCAL)) &&
         (actual.c_iflag & kCookedInput) == 0 && (actual.c_oflag & OPOST) == 0 &&
         (actual.c_lflag & kCookedLocal) == 0 && RateTaken(wanted.c_ospeed, actual.c_ospeed) &&
         RateTaken(wanted.c_ispeed, actual.c_ispeed);
}

}  // namespace

bool ReadTerminalLine(int fd, TerminalLine& out) {
  termios2 record{};
  if (!Get(fd, record)) return false;
  out.settings.baud = static_cast<int>(record.c_ospeed);
  out.settings.dataBits = DataBitsOf(record.c_cflag);
  out.settings.parity = ParityOf(record.c_cflag);
  out.settings.stopBits = StopBitsOf(record.c_cflag);
  out.raw = (record.c_iflag & kCookedInput) == 0 && (record.c_oflag & OPOST) == 0 &&
            (record.c_lflag & kCookedLocal) == 0;
  out.receiverOn = (record.c_cflag & CREAD) != 0;
  out.ignoresModemLines = (record.c_cflag & CLOCAL) != 0;
  out.hardwareFlow = (record.c_cflag & CRTSCTS) != 0;
  out.softwareFlow = (record.c_iflag & (IXON | IXOFF)) != 0;
  return true;
}

bool ApplyLineSettings(int fd, const LineSettings& settings) {
  if (!Representable(settings)) return false;
  termios2 previous{};
  if (!Get(fd, previous)) return false;
  termios2 wanted = previous;
  MakeRaw(wanted);
  wanted.c_cflag &= ~kLineBits;
  wanted.c_cflag |= DataBitsFlag(settings.dataBits) | ParityFlags(settings.parity);
  if (settings.stopBits != StopBits::kOne) wanted.c_cflag |= CSTOPB;
  SetRate(wanted, static_cast<speed_t>(settings.baud));
  termios2 actual{};
  if (Set(fd, wanted) && Get(fd, actual) && Matches(wanted, actual)) return true;
  Set(fd, previous);
  return false;
}

}  // namespace serial
