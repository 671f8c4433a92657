// VISCA commands to the camera: write a frame, then wait for the named reply.
#pragma once

#include <cstdint>
#include <span>

#include "camera_link/visca.h"
#include "download_tool/run_state.h"

// The reply a command waits for, with its budget of scans:
// vwNone nothing; vwAckCompletion X 4y FF X 5y FF (1000); vwCompletion X 5y (1000);
// vwAddressSet 88 30 02 FF (30). X is the reply header of the record's address.
enum TViscaWait { vwNone, vwAckCompletion, vwCompletion, vwAddressSet };

// The reply `wait` looks for, as the wait finds it: its size, and its match of the bytes at one
// position of the receive buffer (0 found, -1 not), `header` being the reply header of the
// command's address. vwNone looks for nothing.
int ViscaReplySize(TViscaWait wait);
int MatchViscaReply(TViscaWait wait, uint8_t header, const uint8_t* bytes);

// The program always addresses the camera at address 1.
inline constexpr uint8_t kCameraAddress = 1;

// A zeroed record for `address` whose u8Cmd is `body` (everything between header and terminator,
// at most 14 bytes), with the frame length that covers it.
tsCmdPacket MakeViscaCommand(uint8_t address, std::span<const uint8_t> body);

// `cmd` holds the whole body between header and terminator. 0 when the reply was found; -1 when
// the write came up short, the scans ran out, and always for vwNone.
int SendViscaCommand(TRunState& run, const tsCmdPacket& cmd, TViscaWait wait);

// The address-set broadcast 88 30 01 FF, up to 6 tries; 0 at the first 88 30 02 FF, else -1.
int ViscaAddressSet(TRunState& run);
