// The camera's VISCA side: frames 8x ... FF at the camera rate (115200 after the start command,
// until the next address-set broadcast), the DSP block packets in between, the version and
// IR-receiver commands and the two commands that start the boards' boot loaders.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "testing/camera_sim/boot_loader.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/dsp_block_loader.h"
#include "testing/camera_sim/part_context.h"

namespace camera_sim {

class ViscaSide {
 public:
  static constexpr int kFastRate = 115200;

  ViscaSide(PartContext& context, const CameraConfig& config, DspBlockLoader& dsp,
            BootLoader& cmLoader, BootLoader& controlLoader);

  int Rate() const { return rate_; }
  void Hear(uint8_t byte);

  std::optional<uint16_t> VersionWord(int index) const;
  void FaultsChanged() {
    error_replies_ = 0;
    matching_answers_ = 0;
  }

 private:
  void Message(std::span<const uint8_t> message);
  void Frame(std::span<const uint8_t> frame);
  // One reply X body FF per body, X being the camera's reply header.
  std::vector<uint8_t> Reply(std::vector<std::vector<uint8_t>> bodies) const;
  // Sends `reply`, or an error reply in its place when a fault says so.
  void Answer(Part from, Exchange exchange, std::vector<uint8_t> reply, int rate);
  bool ErrorReplyFor(Exchange exchange);

  PartContext& context_;
  const CameraConfig& config_;
  DspBlockLoader& dsp_;
  BootLoader& cm_loader_;
  BootLoader& control_loader_;
  int rate_;
  std::vector<uint8_t> message_;  // bytes since the last terminator
  bool skipping_ = false;         // a too long message: wait for its terminator
  std::array<std::optional<uint16_t>, 2> version_;
  int error_replies_ = 0;
  int matching_answers_ = 0;
};

}  // namespace camera_sim
