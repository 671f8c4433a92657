/*
 * Keeps the open COM ports in a map keyed by port number, each owning its serial device, line
 * settings, queue size, write timeout and receive callback. OpenComConfig opens or reconfigures a
 * port; InstallComCallback has the event wait watch the device's descriptor when it has one;
 * CloseCom unwatches the port, forgets its reply window and erases it. Receive callbacks run from
 * OnReadable when a watched descriptor fires, or from the polling functions an event pass calls.
 * Each write records its time on the line in the shared reply windows.
 */
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/cvi/callback_calls.h"
#include "platform/cvi/com_port_events.h"
#include "platform/cvi/errors.h"
#include "platform/cvi/rs232.h"
#include "platform/gui/fd_watch.h"
#include "platform/serial/port_map.h"
#include "platform/serial/serial_device.h"

namespace cvi {
namespace {

using Clock = std::chrono::steady_clock;

// Write timeout in seconds until SetComTime changes it; ComWrt turns it into milliseconds.
constexpr double kDefaultTimeout = 10.0;

struct ComPort {
  std::unique_ptr<serial::Device> device;
  serial::LineSettings settings;
  int inputQueueSize = 0;
  double timeoutSeconds = kDefaultTimeout;
  ComCallbackPtr callback = nullptr;
  void* callbackData = nullptr;
  bool watched = false;  // its descriptor is watched by the event wait
  bool hungUp = false;   // nothing will come any more
  // Set while the callback runs, so CallBackIfWaiting does not enter it again before it returns.
  bool callbackRunning = false;
  uint64_t calledBackAt = 0;  // the count of receive callbacks run when this one last returned
};

// A function-local static, built on its first call whatever order other static objects start in.
std::map<int, ComPort>& Ports() {
  static std::map<int, ComPort> ports;
  return ports;
}

ReplyWindows replyWindows;

ComPort* Find(int port) {
  auto found = Ports().find(port);
  return found == Ports().end() ? nullptr : &found->second;
}

// Start bit, data bits, one parity bit unless none, and stop bits: 8 data bits, no parity and one
// stop bit give 1+8+0+1 = 10.
int BitsPerCharacter(const serial::LineSettings& settings) {
  const int parity = settings.parity == serial::Parity::kNone ? 0 : 1;
  const int stop = settings.stopBits == serial::StopBits::kOne ? 1 : 2;
  return 1 + settings.dataBits + parity + stop;
}

void Unwatch(ComPort& port) {
  if (port.watched) gui::UnwatchFd(port.device->WatchableFd());
  port.watched = false;
}

// Runs the port's callback once if characters wait. The callback may close the port.
void CallBackIfWaiting(int number) {
  ComPort* port = Find(number);
  if (port == nullptr || port->callback == nullptr || port->callbackRunning) return;
  const int waiting = port->device->BytesWaiting();
  // A negative count marks the line hung up, so CallBackWhere and HasUnwatchedPorts skip it from
  // then on; zero leaves nothing to deliver.
  if (waiting < 0) port->hungUp = true;
  if (waiting <= 0) return;
  port->callbackRunning = true;
  CallComCallback(port->callback, number, LWRS_RXCHAR, port->callbackData);
  // The callback may have closed the port and erased its map entry, so the port is looked up again
  // rather than the earlier pointer used.
  if (ComPort* after = Find(number)) {
    after->callbackRunning = false;
    // Stamps the receive count that includes this call, so PollPortsNotCalledBackSince given a
    // count taken before it leaves this port out.
    after->calledBackAt = CallbacksRun().receive;
  }
}

template <typename Wanted>
void CallBackWhere(Wanted wanted) {
  // Numbers are gathered first because a callback may close a port, and erasing a map entry during
  // the loop would break the iteration.
  std::vector<int> numbers;
  for (const auto& [number, port] : Ports()) {
    if (port.callback != nullptr && !port.hungUp && wanted(port)) numbers.push_back(number);
  }
  for (int number : numbers) CallBackIfWaiting(number);
}

void OnReadable(int number) {
  ComPort* port = Find(number);
  if (port == nullptr) return;
  const int waiting = port->device->BytesWaiting();
  if (waiting > 0) {
    CallBackIfWaiting(number);
    return;
  }
  // Readable with nothing waiting: the line was hung up, and would wake every wait from now on.
  pollfd entry{port->device->WatchableFd(), POLLIN, 0};
  // A poll with zero timeout reads the descriptor's state without blocking; hang-up, error or an
  // invalid descriptor stops the watch.
  if (waiting < 0 ||
      (poll(&entry, 1, 0) == 1 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)))) {
    port->hungUp = true;
    Unwatch(*port);
  }
}

void Watch(int number, ComPort& port) {
  const int fd = port.device->WatchableFd();
  // A device without a descriptor stays unwatched and is reached through PollUnwatchedPorts
  // instead.
  if (fd < 0 || port.watched) return;
  gui::WatchFd(fd, [number] { OnReadable(number); });
  port.watched = true;
}

bool ValidSettings(long baudRate, int parity, int dataBits, int stopBits, int inputQueueSize,
                   int outputQueueSize) {
  // Parity 0 to 4 is checked here because ToSettings uses it as an index into its five-entry
  // table.
  return baudRate > 0 && baudRate <= 4000000 && parity >= 0 && parity <= 4 && dataBits >= 5 &&
         dataBits <= 8 && (stopBits == 1 || stopBits == 2) && inputQueueSize >= 1 &&
         outputQueueSize >= 1;
}

serial::LineSettings ToSettings(long baudRate, int parity, int dataBits, int stopBits) {
  static constexpr serial::Parity kParities[] = {serial::Parity::kNone, serial::Parity::kOdd,
                                                 serial::Parity::kEven, serial::Parity::kMark,
                                                 serial::Parity::kSpace};
  serial::LineSettings settings;
  settings.baud = static_cast<int>(baudRate);
  settings.dataBits = dataBits;
  settings.parity = kParities[parity];
  settings.stopBits = stopBits == 1 ? serial::StopBits::kOne : serial::StopBits::kTwo;
  return settings;
}

}  // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
  if (port < serial::kFirstComPort || port > serial::kLastComPort) return kErrorPortNumber;
  // Only a null or empty device name is accepted; the device is chosen by port number alone.
  if ((deviceName != nullptr && deviceName[0] != '\0') ||
      !ValidSettings(baudRate, parity, dataBits, stopBits, inputQueueSize, outputQueueSize)) {
    return kErrorBadArgument;
  }
  const serial::LineSettings settings = ToSettings(baudRate, parity, dataBits, stopBits);
  // An open port keeps its device, callback and timeout; only settings and queue size change.
  if (ComPort* open = Find(port)) {
    if (!open->device->SetSettings(settings)) return kErrorSettingsRefused;
    open->settings = settings;
    open->inputQueueSize = inputQueueSize;
    return 0;
  }
  std::unique_ptr<serial::Device> device = serial::OpenComPort(port);
  if (!device) return kErrorCannotOpenPort;
  // When the settings are refused the new device is dropped and no map entry is made, so the port
  // stays closed.
  if (!device->SetSettings(settings)) return kErrorSettingsRefused;
  ComPort& opened = Ports()[port];
  opened.device = std::move(device);
  opened.settings = settings;
  opened.inputQueueSize = inputQueueSize;
  return 0;
}

int CloseCom(int port) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  Unwatch(*open);
  replyWindows.Forget(port);
  Ports().erase(port);
  return 0;
}

int SetComTime(int port, double timeoutSeconds) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  // Written as a negation so that NaN is refused as well as zero and negatives.
  if (!(timeoutSeconds > 0)) return kErrorBadArgument;
  open->timeoutSeconds = timeoutSeconds;
  return 0;
}

int SetXMode(int port, int mode) {
  if (Find(port) == nullptr) return kErrorPortNotOpen;
  // Only mode 0 is accepted, and SetCTSMode shares this rule.
  return mode == 0 ? 0 : kErrorBadArgument;
}

int SetCTSMode(int port, int mode) {
  return SetXMode(port, mode);
}

int FlushInQ(int port) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  open->device->Flush(true, false);
  return 0;
}

int FlushOutQ(int port) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  open->device->Flush(false, true);
  return 0;
}

int InstallComCallback(int port, int eventMask, int /*notifyCount*/, int /*eventCharacter*/,
                       ComCallbackPtr callback, void* callbackData) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  // A null callback or a mask without LWRS_RXCHAR removes the callback and stops watching and
  // reply-window tracking.
  if (callback == nullptr || (eventMask & LWRS_RXCHAR) == 0) {
    open->callback = nullptr;
    open->callbackData = nullptr;
    Unwatch(*open);
    replyWindows.Forget(port);
    return 0;
  }
  open->callback = callback;
  open->callbackData = callbackData;
  Watch(port, *open);
  return 0;
}

int ComWrt(int port, const void* buffer, int count) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  if (count < 0 || (buffer == nullptr && count > 0)) return kErrorBadArgument;
  if (count == 0) return 0;
  // For example 2.5 seconds becomes 2500 ms; the fraction below a millisecond is dropped.
  const auto timeout =
      std::chrono::milliseconds(static_cast<long long>(open->timeoutSeconds * 1000));
  const Clock::time_point start = Clock::now();
  int written = open->device->WriteWithin(static_cast<const uint8_t*>(buffer), count, timeout);
  if (written < 0) {
    // Nothing went out: a device that still answers only ran out of time.
    if (open->device->BytesWaiting() < 0) return kErrorWriteFailed;
    written = 0;
  }
  // Time the written bytes take on the line: 10 bytes at 9600 baud with 10 bits each take 100/9600
  // s, about 10.4 ms.
  const auto lineTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
      static_cast<double>(written) * BitsPerCharacter(open->settings) / open->settings.baud));
  replyWindows.Written(port, lineTime, open->callback != nullptr, start);
  return written;
}

int ComWrtByte(int port, int byte) {
  const uint8_t value = static_cast<uint8_t>(byte);
  return ComWrt(port, &value, 1);
}

int GetInQLen(int port) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  const int waiting = open->device->BytesWaiting();
  if (waiting < 0) return kErrorReadFailed;
  // Capped at the queue size given when opening: 1500 bytes waiting with a queue of 1024 report
  // 1024.
  return std::min(waiting, open->inputQueueSize);
}

int ComRd(int port, void* buffer, int count) {
  ComPort* open = Find(port);
  if (open == nullptr) return kErrorPortNotOpen;
  if (count < 0 || (buffer == nullptr && count > 0)) return kErrorBadArgument;
  const int got = open->device->Read(static_cast<uint8_t*>(buffer), count);
  return got < 0 ? kErrorReadFailed : got;
}

ReplyWindows& PortReplyWindows() {
  return replyWindows;
}

void PollUnwatchedPorts() {
  CallBackWhere([](const ComPort& port) { return !port.watched; });
}

void PollPortsNotCalledBackSince(uint64_t receiveCallbacks) {
  // Selects ports whose last callback returned no later than the given count, including those
  // never called back, whose stamp is 0.
  CallBackWhere(
      [receiveCallbacks](const ComPort& port) { return port.calledBackAt <= receiveCallbacks; });
}

bool HasUnwatchedPorts() {
  // Uses the same test as PollUnwatchedPorts through CallBackWhere, so it is true exactly when
  // that poll has a port to ask.
  return std::any_of(Ports().begin(), Ports().end(), [](const auto& entry) {
    return entry.second.callback != nullptr && !entry.second.watched && !entry.second.hungUp;
  });
}

}  // namespace cvi
