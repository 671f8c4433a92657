// The simulated camera: the far end of the link. Bytes from the program go in with the rate they
// were sent at; the camera answers through its transport at the rate its listening part uses.
// Thread-safe: a transport feeds it from its own thread while a test reads the records; answers
// go out on the camera's own worker thread.
//
// Who listens: the pan/tilt controller always, at 19200 (and alone while it runs its loader);
// besides it the camera-module board's loader when it runs, else the control board's loader when
// it runs (both 115200), else the VISCA side (camera rate, 115200 from the start command to the
// next address-set broadcast). A part hears a byte sent at another rate garbled (see line.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testing/camera_sim/faults.h"
#include "testing/camera_sim/records.h"

namespace camera_sim {

struct CameraConfig {
  int cameraRate = 9600;  // rate of the VISCA side before the start command
  int address = 1;        // replies carry 0x80 + 16 x address; the address-set reply address + 1
  int generation = 2;     // DSP block loader: 1 answers 8x 01 04 88 AB FF, 2 answers 99 AB
  bool cmLoaderRunning = false;     // camera-module boot loader already running at 115200
  bool motorLoaderRunning = false;  // control-board boot loader already running at 115200
  uint32_t flashSize = 256 * 1024;  // each board's flash; an image may fill it from 0x1000 on
  std::chrono::milliseconds eraseTime{20};       // DOWNLOAD: erase, then ACK
  std::chrono::milliseconds programTime{0};      // SEND_DATA: programming, then ACK
  std::size_t motorLoaderBytes = 0;              // second-stage loader complete after this many
  std::chrono::milliseconds motorQuietGap{200};  // ... or after this quiet gap (when bytes is 0)
  bool motorLineFeedsOnly = false;               // a CR in the motor image is answered "Failed"
  uint32_t seed = 1;                             // garbling of bytes heard at the wrong rate
  bool pace = false;  // pace both directions at the line rate (10 bits a byte)
};

class Camera {
 public:
  explicit Camera(CameraConfig config = {});
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Where the camera's answers go: bytes and the rate they are sent at. Called on the camera's
  // worker thread; SetSender returns only once no call of the previous sender is running.
  using Sender = std::function<void(std::span<const uint8_t>, int rate)>;
  void SetSender(Sender sender);
  // Called once, on the thread that called Receive, when the device goes away (a fault).
  void SetVanishHandler(std::function<void()> handler);

  // Bytes from the program, heard as sent at `rate`. Returns how many were taken: fewer than
  // given when the device went away meanwhile. With pacing it returns once they have had their
  // time on the line.
  std::size_t Receive(std::span<const uint8_t> bytes, int rate);
  bool Vanished() const;
  // How many more bytes from the program the camera reads before it stops (a fault); SIZE_MAX
  // when it does not stop. A transport reads no more than this.
  std::size_t ReadAllowance() const;
  // Waits until the device has gone away and its vanish handler has returned (for a transport:
  // the line is closed); false when that has not happened within `timeout`.
  bool WaitUntilGone(std::chrono::milliseconds timeout) const;

  const CameraConfig& Config() const;

  // Faults in force from now on.
  void SetFaults(const Faults& faults);

  // Records.
  std::vector<WireByte> Wire() const;
  std::vector<uint8_t> WireBytes(Direction direction) const;
  // How many bytes WireBytes(direction) holds, without copying them.
  std::size_t WireCount(Direction direction) const;
  std::vector<Event> Events() const;
  std::vector<Event> EventsSince(std::size_t first) const;
  // Waits until an event whose text contains `text` has been recorded.
  bool WaitForEvent(const std::string& text, std::chrono::milliseconds timeout) const;
  // Waits until every answer due has been sent and no timed step (erase, quiet gap) is pending.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

  // Kept memories.
  std::vector<uint8_t> DspMemory() const;     // 0x6000 bytes by device address, 0xFF unwritten
  std::vector<uint8_t> CmFlash() const;       // bytes written from 0x1000
  std::vector<uint8_t> ControlFlash() const;  // bytes written from 0x1000
  std::optional<uint16_t> VersionWord(int index) const;
  std::vector<uint8_t> MotorLoaderReceived() const;  // of the last update
  std::string MotorImageReceived() const;            // of the last update

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace camera_sim
