// Packets of the boards' serial boot loader: size byte (data bytes + 2), checksum (sum of the data
// bytes), then the data, the command byte first. Each builder empties the receive buffer first,
// so the wait after its packet sees only what arrived after it.
#pragma once

#include <array>
#include <cstdint>

#include "download_tool/run_state.h"

inline constexpr int kLoaderPacketBufferSize = 1024;
using TLoaderPacket = std::array<uint8_t, kLoaderPacketBufferSize>;

inline constexpr int kMaxSendDataBytes = 76;

// Each writes its packet at the start of `packet` and returns its length.
int BuildPingPacket(TRunState& run, TLoaderPacket& packet);  // 03 20 20
int BuildDownloadPacket(TRunState& run, TLoaderPacket& packet, uint32_t address,
                        uint32_t size);                           // 11 bytes
int BuildGetStatusPacket(TRunState& run, TLoaderPacket& packet);  // 03 23 23 CC
// n from 1 to 76; for any other n nothing is built and the result is 0.
int BuildSendDataPacket(TRunState& run, TLoaderPacket& packet, const uint8_t* data, int n);
int BuildResetPacket(TRunState& run, TLoaderPacket& packet);  // 03 25 25
