/*
 * Builds the boot loader's packets into a caller's buffer. Each builder empties the receive
 * buffer, then has PutPacket lay out size, checksum, command and arguments.
 */
#include "download_tool/loader_packets.h"

#include <span>

#include "download_tool/rx_buffer.h"

namespace {

constexpr uint8_t kPing = 0x20;
constexpr uint8_t kDownload = 0x21;
constexpr uint8_t kGetStatus = 0x23;
constexpr uint8_t kSendData = 0x24;
constexpr uint8_t kReset = 0x25;
constexpr uint8_t kHostAck = 0xCC;

// Size, checksum, command, arguments; returns the length.
int PutPacket(TLoaderPacket& packet, uint8_t command, std::span<const uint8_t> arguments) {
  // The checksum sums command and arguments modulo 256: 0x24 with data 01 02 03 gives 0x2A. The
  // size is the argument count plus 3, so 6.
  uint8_t checksum = command;
  packet[2] = command;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    packet[3 + i] = arguments[i];
    checksum = static_cast<uint8_t>(checksum + arguments[i]);
  }
  const int length = static_cast<int>(arguments.size()) + 3;
  packet[0] = static_cast<uint8_t>(length);
  packet[1] = checksum;
  return length;
}

void PutBigEndian(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

int BuildPingPacket(TRunState& run, TLoaderPacket& packet) {
  ClearRxBuffer(run);
  return PutPacket(packet, kPing, {});
}

int BuildDownloadPacket(TRunState& run, TLoaderPacket& packet, uint32_t address, uint32_t size) {
  ClearRxBuffer(run);
  uint8_t arguments[8];
  PutBigEndian(arguments, address);
  PutBigEndian(arguments + 4, size);
  return PutPacket(packet, kDownload, arguments);
}

int BuildGetStatusPacket(TRunState& run, TLoaderPacket& packet) {
  ClearRxBuffer(run);
  const int length = PutPacket(packet, kGetStatus, {});
  // The host ACK trails the packet outside its size byte and checksum, so 03 23 23 CC is 4 bytes
  // long.
  packet[length] = kHostAck;
  return length + 1;
}

int BuildSendDataPacket(TRunState& run, TLoaderPacket& packet, const uint8_t* data, int n) {
  ClearRxBuffer(run);
  // A bad n is rejected before anything is written, so the packet buffer keeps its contents, but
  // the receive buffer has already been emptied.
  if (n < 1 || n > kMaxSendDataBytes) return 0;
  return PutPacket(packet, kSendData, std::span(data, static_cast<std::size_t>(n)));
}

int BuildResetPacket(TRunState& run, TLoaderPacket& packet) {
  ClearRxBuffer(run);
  return PutPacket(packet, kReset, {});
}
