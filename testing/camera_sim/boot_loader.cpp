/*
 * Simulates a board's serial boot loader. Each byte heard passes through a byte-at-a-time stage
 * machine (size, checksum, data, drop, host ACK) that builds a packet. The loader then checks the
 * packet's sum, runs its command and queues the answer through the PartContext. Commands set a
 * status byte that GET_STATUS reports later. DOWNLOAD opens a transfer window at the image
 * address, and SEND_DATA writes into the kept flash vector. Erase and program times mark the
 * loader busy; bytes heard meanwhile wait in a bounded FIFO and are replayed when the busy timer
 * fires. Faults read from the context can NAK, silence, corrupt or override the answer to a chosen
 * packet.
 */
#include "testing/camera_sim/boot_loader.h"

#include <numeric>

#include "testing/camera_sim/camera.h"

namespace camera_sim {

namespace {

constexpr uint8_t kPing = 0x20;
constexpr uint8_t kDownload = 0x21;
constexpr uint8_t kRun = 0x22;
constexpr uint8_t kGetStatus = 0x23;
constexpr uint8_t kSendData = 0x24;
constexpr uint8_t kReset = 0x25;

constexpr uint8_t kSuccess = 0x40;
constexpr uint8_t kUnknownCommand = 0x41;
constexpr uint8_t kInvalidCommand = 0x42;
constexpr uint8_t kInvalidAddress = 0x43;

constexpr uint8_t kAck = 0xCC;
constexpr uint8_t kNak = 0x33;
// The size byte counts itself and the checksum. A size of 79 is therefore the largest accepted,
// and SEND_DATA with 76 data bytes reaches it.
constexpr std::size_t kLargestSize = 79;  // 77 data bytes
// Bytes heard while busy beyond this depth are recorded as an overrun and lost.
constexpr std::size_t kFifoDepth = 16;

// The cast wraps the total modulo 256. For example, 0x21 + 0xF0 = 0x111 gives 0x11.
uint8_t Sum(const std::vector<uint8_t>& bytes) {
  return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// Reads four bytes, most significant first, so the caller must have four bytes in range. For
// example, 00 00 10 00 gives 0x1000.
uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

BootLoader::BootLoader(PartContext& context, Part part, std::string name,
                       const CameraConfig& config)
    : context_(context), part_(part), name_(std::move(name)), config_(config) {}

void BootLoader::Record(const std::string& text) {
  context_.Record(name_ + " loader " + text);
}

// Flash, the transfer address, the FIFO and the busy flag are left as they are. A previous image
// stays until a DOWNLOAD is accepted.
void BootLoader::Start() {
  running_ = true;
  stage_ = Stage::kSize;
  status_ = 0x00;
  packets_ = 0;
  remaining_ = 0;
  Record("started");
}

void BootLoader::Hear(uint8_t byte) {
  if (!busy_) {
    Take(byte);
  } else if (fifo_.size() < kFifoDepth) {
    fifo_.push_back(byte);
  } else {
    Record("overrun: " + Hex(byte, 2) + " lost while busy");
  }
}

void BootLoader::BusyFor(Clock::duration time) {
  if (time <= Clock::duration::zero()) return;
  busy_ = true;
  context_.After(time, [this] { EndBusy(); });
}

void BootLoader::EndBusy() {
  busy_ = false;
  // The loop re-checks busy_ because a replayed byte can complete a DOWNLOAD or SEND_DATA that
  // starts a new busy period. It also stops once a RESET or RUN leaves the loader.
  while (!busy_ && running_ && !fifo_.empty()) {
    const uint8_t byte = fifo_.front();
    fifo_.pop_front();
    Take(byte);
  }
  // Bytes still queued after leaving the loader are discarded, so they are not replayed into a
  // later session.
  if (!running_) fifo_.clear();
}

void BootLoader::Take(uint8_t byte) {
  switch (stage_) {
    case Stage::kSize:
      // Zero bytes between packets are skipped, which lets a host resynchronise with zeros.
      if (byte == 0) return;
      expected_ = byte;
      data_.clear();
      stage_ = Stage::kChecksum;
      return;
    case Stage::kChecksum:
      checksum_ = byte;
      // A size of 1 cannot cover its own checksum, so the next byte is taken as a new size. An
      // oversized packet has its remaining bytes swallowed in kDrop: size 0x50 (80) drops 78 more
      // bytes.
      if (expected_ < 2 || expected_ > kLargestSize) {
        Record("dropped a packet of size " + Hex(static_cast<uint32_t>(expected_), 2));
        stage_ = expected_ > kLargestSize ? Stage::kDrop : Stage::kSize;
        expected_ = expected_ > kLargestSize ? expected_ - 2 : 0;
        return;
      }
      expected_ -= 2;
      stage_ = Stage::kData;
      // Falls through to the completion check. With size 2 there are no data bytes, so an empty
      // packet completes at once and runs as command 0x00.
      break;
    case Stage::kData:
      data_.push_back(byte);
      break;
    case Stage::kDrop:
      // expected_ is at least 78 here, so the countdown cannot start at zero.
      if (--expected_ == 0) stage_ = Stage::kSize;
      return;
    case Stage::kHostAck:
      if (byte == 0) return;
      // Any non-zero byte ends the wait and is consumed, not read as the start of a packet.
      if (byte != kAck) Record("took " + Hex(byte, 2) + " in place of the host's ACK");
      stage_ = Stage::kSize;
      return;
  }
  if (data_.size() == expected_) {
    // The stage is reset before Packet runs so that GET_STATUS can switch it to kHostAck.
    stage_ = Stage::kSize;
    Packet();
  }
}

void BootLoader::Packet() {
  const Faults& faults = context_.faults();
  // Packets are numbered from 1 for each Start, NAKed ones included; every fault index is matched
  // against this count.
  const int index = ++packets_;
  answer_lost_ = false;
  if (Picked(index, faults.loaderNakPacket, faults.loaderNakEvery) ||
      (faults.loaderNakFrom > 0 && index >= faults.loaderNakFrom)) {
    Record("NAK (fault) for packet " + std::to_string(index));
    Answer({0x00, kNak}, {});
    return;
  }
  // A bad sum is NAKed without running the command, so GET_STATUS still reports the previous
  // status.
  if (Sum(data_) != checksum_) {
    Record("NAK: bad checksum");
    Answer({0x00, kNak}, {});
    return;
  }
  // This is set only after both NAK paths, so a NAK is never silenced. The command still runs even
  // when its answer is lost.
  answer_lost_ = Picked(index, faults.loaderSilentPacket, faults.loaderSilentEvery);
  Clock::duration busy{};
  std::vector<uint8_t> answer = Execute(busy);
  // The override replaces whatever the command set. A GET_STATUS answer has already been built at
  // this point, so the override shows at the next GET_STATUS.
  if (faults.statusOverride && faults.statusOverride->packet == index) {
    status_ = faults.statusOverride->status;
    Record("status " + Hex(status_, 2) + " (fault)");
  }
  // The answer goes out only after the busy time, so the ACK follows the erase or programming.
  // BusyFor buffers input over the same span.
  Answer(std::move(answer), busy);
  BusyFor(busy);
}

std::vector<uint8_t> BootLoader::Execute(Clock::duration& busy) {
  const uint8_t command = data_.empty() ? 0x00 : data_.front();
  switch (command) {
    case kPing:
      status_ = kSuccess;
      Record("PING, status " + Hex(status_, 2));
      break;
    case kDownload:
      Download();
      // The erase wait applies only to an accepted DOWNLOAD; a fault's eraseTime takes precedence
      // over the config.
      if (status_ == kSuccess) busy = context_.faults().eraseTime.value_or(config_.eraseTime);
      break;
    case kSendData:
      SendData(busy);
      break;
    case kGetStatus: {
      Record("GET_STATUS, status " + Hex(status_, 2));
      const bool bad = Picked(packets_, context_.faults().loaderBadChecksumPacket,
                              context_.faults().loaderBadChecksumEvery);
      stage_ = Stage::kHostAck;
      // The answer is an ACK and then a packet: size 3, checksum, data. The checksum of one byte
      // is the byte itself, so adding one to the data byte makes the sum mismatch.
      return {0x00, kAck, 0x03, status_, static_cast<uint8_t>(status_ + (bad ? 1 : 0))};
    }
    case kReset:
      Record("RESET, leaves the loader");
      // The ACK is still sent, but the Camera stops routing bytes here once Running() is false.
      running_ = false;
      break;
    case kRun:
      Record("RUN (unexpected), leaves the loader");
      running_ = false;
      break;
    default:
      status_ = kUnknownCommand;
      Record("unknown command " + Hex(command, 2) + ", status " + Hex(status_, 2));
      break;
  }
  // Every command except GET_STATUS answers ACK, even when the status records a failure.
  return {0x00, kAck};
}

void BootLoader::Download() {
  // DOWNLOAD must be exactly 9 bytes: the command, a 4-byte address and a 4-byte size.
  if (data_.size() != 9) {
    status_ = kInvalidCommand;
    Record("DOWNLOAD of " + std::to_string(data_.size()) + " bytes, status " + Hex(status_, 2));
    return;
  }
  const uint32_t address = BigEndian32(&data_[1]);
  const uint32_t size = BigEndian32(&data_[5]);
  // The sum is computed in 64 bits so it cannot wrap. For example, 0x1000 + 0x40000 exceeds a 256
  // KiB flash, while a size of 0x3F000 fills it exactly.
  const bool fits = uint64_t{address} + size <= config_.flashSize;
  status_ = address == kImageAddress && fits ? kSuccess : kInvalidAddress;
  Record("DOWNLOAD " + Hex(address, 8) + " size " + std::to_string(size) + ", status " +
         Hex(status_, 2));
  // A refused DOWNLOAD leaves the earlier transfer window and the flash untouched.
  if (status_ != kSuccess) return;
  flash_.clear();
  next_address_ = address;
  remaining_ = size;
}

void BootLoader::SendData(Clock::duration& busy) {
  const auto count = static_cast<uint32_t>(data_.size() - 1);
  const uint32_t at = next_address_;
  // Without an accepted DOWNLOAD, remaining_ is 0 and any non-empty SEND_DATA is refused. A
  // SEND_DATA with no data passes and still waits out the program time.
  if (count > remaining_) {
    status_ = kInvalidAddress;
  } else {
    status_ = kSuccess;
    const std::size_t offset = at - kImageAddress;
    // Writes go at the running address, not at a packet-given address. A repeated packet is
    // written again further on: DOWNLOAD of 4 bytes, then SEND 1 2 twice, gives 1 2 1 2.
    if (flash_.size() < offset + count) flash_.resize(offset + count, 0xFF);
    std::copy(data_.begin() + 1, data_.end(), flash_.begin() + static_cast<long>(offset));
    next_address_ += count;
    remaining_ -= count;
    busy = context_.faults().programTime.value_or(config_.programTime);
  }
  // This fault sets the reported status even after a successful write, and the written bytes stay.
  if (context_.faults().sendDataStatus) status_ = *context_.faults().sendDataStatus;
  Record("SEND_DATA " + std::to_string(count) + " bytes at " + Hex(at, 8) + ", status " +
         Hex(status_, 2));
}

void BootLoader::Answer(std::vector<uint8_t> bytes, Clock::duration after) {
  // Only the one answer marked by Packet is swallowed, and the flag is cleared.
  if (answer_lost_) {
    answer_lost_ = false;
    Record("answer lost (fault)");
    return;
  }
  context_.Send(part_, std::move(bytes), kRate, after);
}

}  // namespace camera_sim
