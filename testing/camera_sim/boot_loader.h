// A board's serial boot loader (the Stellaris UART loader: fixed at 115200, no auto-baud), as
// its packet protocol behaves: size, checksum, data; ACK 00 CC / NAK 00 33; PING, DOWNLOAD,
// SEND_DATA, GET_STATUS, RESET; the flashed image is kept from 0x1000 on.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "testing/camera_sim/part_context.h"

namespace camera_sim {

struct CameraConfig;

class BootLoader {
 public:
  static constexpr int kRate = 115200;
  static constexpr uint32_t kImageAddress = 0x1000;

  BootLoader(PartContext& context, Part part, std::string name, const CameraConfig& config);

  bool Running() const { return running_; }
  // Enters the loader afresh: status 0x00, no transfer, packets counted from 1.
  void Start();
  void Hear(uint8_t byte);

  const std::vector<uint8_t>& Flash() const { return flash_; }

 private:
  enum class Stage { kSize, kChecksum, kData, kDrop, kHostAck };

  void Take(uint8_t byte);
  void Packet();
  // Carries out the packet's command; returns its answer and the time the board is busy first.
  std::vector<uint8_t> Execute(Clock::duration& busy);
  void Download();
  void SendData(Clock::duration& busy);
  void Answer(std::vector<uint8_t> bytes, Clock::duration after);
  void BusyFor(Clock::duration time);
  void EndBusy();
  void Record(const std::string& text);

  PartContext& context_;
  Part part_;
  std::string name_;
  const CameraConfig& config_;
  bool running_ = false;
  Stage stage_ = Stage::kSize;
  std::size_t expected_ = 0;
  uint8_t checksum_ = 0;
  std::vector<uint8_t> data_;
  uint8_t status_ = 0x00;
  int packets_ = 0;
  bool answer_lost_ = false;
  uint32_t next_address_ = kImageAddress;
  uint32_t remaining_ = 0;
  std::vector<uint8_t> flash_;
  bool busy_ = false;
  std::deque<uint8_t> fifo_;  // bytes heard while erasing or programming
};

}  // namespace camera_sim
