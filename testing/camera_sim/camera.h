// The simulated camera: the far end of the link. Bytes from the program go in with the rate they
// were sent at; the camera answers through its transport at the rate its listening part uses.
// Thread-safe: a transport feeds it from its own thread while a test reads the records.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace camera_sim {

using Clock = std::chrono::steady_clock;

struct CameraConfig {
  int cameraRate = 9600;   // rate of the VISCA side before the start command
  int address = 1;         // the address-set reply carries address + 1
  int generation = 2;      // DSP block loader: 1 answers 8x 01 04 88 AB FF, 2 answers 99 AB
  bool cmLoaderRunning = false;     // camera-module boot loader already running at 115200
  bool motorLoaderRunning = false;  // control-board boot loader already running at 115200
  uint32_t flashSize = 256 * 1024;  // boot-loader flash from 0x1000
  std::chrono::milliseconds eraseTime{20};
  std::chrono::milliseconds programTime{0};
  std::size_t motorLoaderBytes = 0;             // second-stage loader complete after this many
  std::chrono::milliseconds motorQuietGap{200};  // ... or after this quiet gap (when bytes is 0)
  uint32_t seed = 1;   // garbling of bytes heard at the wrong rate
  bool pace = false;   // pace both directions at the line rate (10 bits a byte)
};

enum class Direction { kToCamera, kFromCamera };

struct WireByte {
  Clock::time_point time;
  Direction direction;
  uint8_t value;
  int rate;
};

// A decoded event, e.g. "block 0x0080 accepted", "version 0 0x1234", "loader DOWNLOAD".
struct Event {
  Clock::time_point time;
  std::string text;
};

// Faults a test selects; see faults.h.
struct Faults;

class Camera {
 public:
  explicit Camera(CameraConfig config = {});
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Where the camera's answers go: bytes and the rate they are sent at.
  using Sender = std::function<void(std::span<const uint8_t>, int rate)>;
  void SetSender(Sender sender);

  // Bytes from the program, heard as sent at `rate`.
  void Receive(std::span<const uint8_t> bytes, int rate);

  // Faults in force from now on.
  void SetFaults(const Faults& faults);

  // Records.
  std::vector<WireByte> Wire() const;
  std::vector<uint8_t> WireBytes(Direction direction) const;
  std::vector<Event> Events() const;
  // Waits until an event whose text contains `text` has been recorded.
  bool WaitForEvent(const std::string& text, std::chrono::milliseconds timeout) const;

  // Kept memories.
  std::vector<uint8_t> DspMemory() const;          // 0x6000 bytes
  std::vector<uint8_t> CmFlash() const;            // bytes written from 0x1000
  std::vector<uint8_t> ControlFlash() const;       // bytes written from 0x1000
  std::optional<uint16_t> VersionWord(int index) const;
  std::vector<uint8_t> MotorLoaderReceived() const;
  std::string MotorImageReceived() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace camera_sim
