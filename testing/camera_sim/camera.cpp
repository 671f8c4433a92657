/*
 * Camera::Impl is the shared context of every simulated part: it holds the mutex, the fault set,
 * the wire and event records, and the scheduler whose worker thread sends answers. Input runs from
 * Receive to HearByte, with the lock held, and on to Deliver. Deliver picks the listening parts by
 * which of them are active and garbles bytes heard at another rate. Output starts when a part
 * calls Send. Send splits the answer into pieces as the faults ask, starts it no earlier than the
 * previous answer's tail and schedules it. The worker runs SendNow, which records the bytes and
 * then calls the sender with the lock released. A vanish fault clears the schedule, and its
 * handler runs outside the lock on the receiving thread.
 */
#include "testing/camera_sim/camera.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "testing/camera_sim/boot_loader.h"
#include "testing/camera_sim/dsp_block_loader.h"
#include "testing/camera_sim/line.h"
#include "testing/camera_sim/motor_controller.h"
#include "testing/camera_sim/part_context.h"
#include "testing/camera_sim/scheduler.h"
#include "testing/camera_sim/visca_side.h"

namespace camera_sim {

// Uppercase, with a 0x prefix, zero-padded to `digits`. For example, Hex(0x1000, 8) gives
// "0x00001000".
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// Two-digit uppercase pairs separated by single spaces, with no prefix. For example, {0x81, 0x01}
// gives "81 01".
std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X", byte);
    if (!text.empty()) text += ' ';
    text += two;
  }
  return text;
}

namespace {

// This is the time one byte takes on the line at `rate`, converted to the clock's unit. At 9600 it
// is about 1.04 ms, so 14 bytes take about 14.6 ms.
Clock::duration LineTime(int rate) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ByteSeconds(rate)));
}

// gapBefore is the wait after the previous piece has finished going out.
struct Piece {
  std::vector<uint8_t> bytes;
  Clock::duration gapBefore{};
};
using Pieces = std::vector<Piece>;

}  // namespace

struct Camera::Impl final : PartContext {
  explicit Impl(CameraConfig c)
      : config(c),
        garbler(c.seed),
        dsp(*this, c.generation),
        cm_loader(*this, Part::kCmLoader, "cm", config),
        control_loader(*this, Part::kControlLoader, "control", config),
        visca(*this, config, dsp, cm_loader, control_loader),
        motor(*this, config) {
    // The parts' methods expect the mutex held, and Start records events, so the lock is taken
    // here as it is everywhere else.
    std::lock_guard lock(mutex);
    if (config.cmLoaderRunning) cm_loader.Start();
    if (config.motorLoaderRunning) control_loader.Start();
  }

  // PartContext
  void Send(Part from, std::vector<uint8_t> bytes, int rate, Clock::duration after) override {
    // A silenced part still takes its input and changes state; only its output is dropped here.
    if (vanished || faults_.silentParts.contains(from) || bytes.empty()) return;
    Pieces pieces;
    if (!faults_.noiseBeforeReply.empty()) pieces.push_back({faults_.noiseBeforeReply});
    const auto& split = faults_.splitReplies;
    const std::size_t count =
        split ? std::min<std::size_t>(std::max(1, split->pieces), bytes.size()) : std::size_t{1};
    for (std::size_t i = 0; i < count; ++i) {
      pieces.push_back({{bytes.begin() + static_cast<long>(i * bytes.size() / count),
                         bytes.begin() + static_cast<long>((i + 1) * bytes.size() / count)},
                        i > 0 ? Clock::duration(split->delay) : Clock::duration::zero()});
    }
    // Starting no earlier than line_tail keeps one answer's pieces from interleaving with
    // another's. The tail advances by the gaps only, not by byte time.
    const Clock::time_point start = std::max(Clock::now() + after, line_tail);
    line_tail = start;
    for (const auto& piece : pieces) line_tail += piece.gapBefore;
    QueuePieces(start, std::move(pieces), rate);
  }

  // Each piece goes out its gap after the one before it has gone.
  void QueuePieces(Clock::time_point due, Pieces pieces, int rate) {
    // Each run sends the front piece and then schedules the rest from the moment that send
    // returned. With pacing this measures each gap from the end of the previous piece.
    scheduler.At(due, [this, pieces = std::move(pieces), rate](auto& lock) mutable {
      SendNow(pieces.front().bytes, rate, lock);
      pieces.erase(pieces.begin());
      if (!pieces.empty()) QueuePieces(Clock::now() + pieces.front().gapBefore, pieces, rate);
    });
  }

  // Callers hold the mutex. The notification wakes WaitForEvent.
  void Record(std::string text) override {
    events.push_back({Clock::now(), std::move(text)});
    changed.notify_all();
  }

  void After(Clock::duration delay, std::function<void()> task) override {
    scheduler.At(Clock::now() + delay, [task = std::move(task)](auto&) { task(); });
  }

  const Faults& faults() const override { return faults_; }

  // Runs on the worker thread with `lock` held.
  void SendNow(const std::vector<uint8_t>& piece, int rate, std::unique_lock<std::mutex>& lock) {
    // A piece already running or due can reach here after the device vanished; it is dropped.
    if (vanished) return;
    const Clock::duration perByte = config.pace ? LineTime(rate) : Clock::duration::zero();
    Clock::time_point at = Clock::now();
    for (uint8_t byte : piece) {
      // Each byte is stamped with its expected line time; without pacing they all share one time.
      wire.push_back({at, Direction::kFromCamera, byte, rate});
      ++sent_bytes;
      at += perByte;
    }
    // The sender is copied and the lock released so that the sender can call back into Camera. The
    // sending flag makes SetSender wait until this call has returned.
    Sender send = sender;
    sending = true;
    lock.unlock();
    // Due times accumulate from the start rather than from each wake-up, so oversleeping once does
    // not stretch the rest.
    if (send && config.pace) {
      Clock::time_point due = Clock::now();
      for (uint8_t byte : piece) {
        send(std::span<const uint8_t>(&byte, 1), rate);
        due += perByte;
        std::this_thread::sleep_until(due);
      }
    } else if (send) {
      send(piece, rate);
    }
    lock.lock();
    sending = false;
    changed.notify_all();
  }

  template <typename Listener>
  void Offer(uint8_t byte, int sentRate, int listenRate, Listener&& listener) {
    if (SameRate(sentRate, listenRate)) {
      listener(byte);
    } else if (auto garbled = garbler.Garble(byte)) {
      listener(*garbled);
    }
  }

  void Deliver(uint8_t byte, int rate) {
    if (!motor.Active()) {
      // Only the first running loader listens, the cm loader before the control loader, and the
      // VISCA side listens only when neither loader runs.
      if (BootLoader* loader = cm_loader.Running()        ? &cm_loader
                               : control_loader.Running() ? &control_loader
                                                          : nullptr) {
        Offer(byte, rate, BootLoader::kRate, [loader](uint8_t b) { loader->Hear(b); });
      } else {
        Offer(byte, rate, visca.Rate(), [this](uint8_t b) { visca.Hear(b); });
      }
    }
    Offer(byte, rate, MotorController::kRate, [this](uint8_t b) { motor.Hear(b); });
  }

  // With the lock held; false once the device has gone away. Sets `wentAway` when this byte
  // was its last.
  bool HearByte(uint8_t byte, int rate, std::size_t read, bool& wentAway) {
    if (vanished) return false;
    // The read number ties each byte to its Receive call; answer bytes keep the default, 0 in the
    // tests.
    wire.push_back({Clock::now(), Direction::kToCamera, byte, rate, read});
    ++heard_bytes;
    Deliver(byte, rate);
    // SetFaults resets this counter, so vanishAfterBytes counts from the moment the faults were
    // set.
    ++heard_since_faults;
    // The byte that reaches the count has already been delivered and counts as taken. Pending
    // answers are then cleared. For example, a limit of 3 against an 8-byte Receive takes 3.
    if (faults_.vanishAfterBytes && heard_since_faults >= *faults_.vanishAfterBytes) {
      vanished = wentAway = true;
      scheduler.Clear();
      Record("device gone after " + std::to_string(heard_since_faults) + " bytes");
    }
    return true;
  }

  CameraConfig config;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Faults faults_;
  Garbler garbler;
  DspBlockLoader dsp;
  BootLoader cm_loader;
  BootLoader control_loader;
  ViscaSide visca;
  MotorController motor;
  Sender sender;
  bool sending = false;
  std::function<void()> vanish_handler;
  std::vector<WireByte> wire;
  std::size_t heard_bytes = 0;  // of the wire, by direction
  std::size_t sent_bytes = 0;
  std::vector<Event> events;
  std::size_t heard_since_faults = 0;
  std::size_t reads = 0;
  bool vanished = false;
  bool gone = false;  // vanished, and the vanish handler has returned
  // The earliest time the next answer may start.
  Clock::time_point line_tail;
  // When the last paced input byte finishes, so a following Receive continues back to back.
  Clock::time_point next_input;
  Scheduler scheduler{mutex};  // last: its thread stops before the parts go
};

Camera::Camera(CameraConfig config) : impl_(std::make_unique<Impl>(config)) {}
Camera::~Camera() = default;

void Camera::SetSender(Sender sender) {
  std::unique_lock lock(impl_->mutex);
  // The wait ends only when no sender call is in flight. Calling SetSender from inside the sender
  // would therefore wait on itself.
  impl_->changed.wait(lock, [this] { return !impl_->sending; });
  impl_->sender = std::move(sender);
}

void Camera::SetVanishHandler(std::function<void()> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->vanish_handler = std::move(handler);
}

std::size_t Camera::Receive(std::span<const uint8_t> bytes, int rate) {
  std::size_t taken = 0;
  bool wentAway = false;
  std::size_t read;
  {
    std::lock_guard lock(impl_->mutex);
    // Each Receive call gets the next read number, starting at 1.
    read = ++impl_->reads;
  }
  if (!impl_->config.pace) {
    std::lock_guard lock(impl_->mutex);
    while (taken < bytes.size() && impl_->HearByte(bytes[taken], rate, read, wentAway)) ++taken;
  } else {
    const Clock::duration perByte = LineTime(rate);
    // The bytes of one chunk follow each other on the line; a late wake-up does not lengthen it.
    Clock::time_point arrival;
    {
      std::lock_guard lock(impl_->mutex);
      arrival = std::max(impl_->next_input, Clock::now());
    }
    for (uint8_t byte : bytes) {
      arrival += perByte;
      {
        std::lock_guard lock(impl_->mutex);
        // next_input is published before sleeping so that a concurrent Receive lines up after this
        // byte.
        impl_->next_input = arrival;
      }
      std::this_thread::sleep_until(arrival);
      // The lock is taken only after the sleep, so answers can go out while input waits.
      std::lock_guard lock(impl_->mutex);
      if (!impl_->HearByte(byte, rate, read, wentAway)) break;
      ++taken;
    }
  }
  if (wentAway) {
    std::function<void()> handler;
    {
      std::lock_guard lock(impl_->mutex);
      // The handler is copied and run without the lock so it may call into Camera. gone is set
      // only after it returns, which is what WaitUntilGone waits for.
      handler = impl_->vanish_handler;
    }
    if (handler) handler();
    std::lock_guard lock(impl_->mutex);
    impl_->gone = true;
    impl_->changed.notify_all();
  }
  return taken;
}

const CameraConfig& Camera::Config() const {
  return impl_->config;
}

bool Camera::Vanished() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->vanished;
}

std::size_t Camera::ReadAllowance() const {
  std::lock_guard lock(impl_->mutex);
  const std::optional<std::size_t>& stop = impl_->faults_.stopReadingAfterBytes;
  if (!stop) return SIZE_MAX;
  // For example, a stop of 10 with 4 heard allows 6. At or past the stop the allowance is 0.
  return *stop > impl_->heard_since_faults ? *stop - impl_->heard_since_faults : 0;
}

void Camera::SetFaults(const Faults& faults) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults_ = faults;
  // The parts are told so they can act on a changed fault set, such as releasing a held answer.
  impl_->heard_since_faults = 0;
  impl_->dsp.FaultsChanged();
  impl_->visca.FaultsChanged();
  impl_->motor.FaultsChanged();
}

std::vector<WireByte> Camera::Wire() const {
  std::lock_guard lock(impl_->mutex);
  // This is a copy made under the lock, so the caller gets a consistent snapshot.
  return impl_->wire;
}

std::vector<uint8_t> Camera::WireBytes(Direction direction) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<uint8_t> bytes;
  for (const WireByte& b : impl_->wire) {
    if (b.direction == direction) bytes.push_back(b.value);
  }
  return bytes;
}

std::size_t Camera::WireCount(Direction direction) const {
  std::lock_guard lock(impl_->mutex);
  // The counters give the same totals as scanning the wire, without copying it.
  return direction == Direction::kToCamera ? impl_->heard_bytes : impl_->sent_bytes;
}

std::vector<Event> Camera::Events() const {
  return EventsSince(0);
}

std::vector<Event> Camera::EventsSince(std::size_t first) const {
  std::lock_guard lock(impl_->mutex);
  const auto& events = impl_->events;
  // A caller passes the number of events already seen; a number past the end gives nothing.
  if (first >= events.size()) return {};
  return {events.begin() + static_cast<long>(first), events.end()};
}

bool Camera::WaitForEvent(const std::string& text, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // The predicate is checked before any wait, so an earlier event counts and a timeout of zero
  // only looks. The match is by substring.
  return impl_->changed.wait_for(lock, timeout, [&] {
    return std::any_of(impl_->events.begin(), impl_->events.end(),
                       [&](const Event& e) { return e.text.find(text) != std::string::npos; });
  });
}

bool Camera::WaitUntilGone(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [this] { return impl_->gone; });
}

bool Camera::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->scheduler.WaitIdle(lock, timeout);
}

std::vector<uint8_t> Camera::DspMemory() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dsp.Memory();
}

std::vector<uint8_t> Camera::CmFlash() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->cm_loader.Flash();
}

std::vector<uint8_t> Camera::ControlFlash() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->control_loader.Flash();
}

std::optional<uint16_t> Camera::VersionWord(int index) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->visca.VersionWord(index);
}

std::vector<uint8_t> Camera::MotorLoaderReceived() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->motor.LoaderReceived();
}

std::string Camera::MotorImageReceived() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->motor.ImageReceived();
}

}  // namespace camera_sim
