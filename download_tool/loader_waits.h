// Waits for the boot loader's replies in the receive buffer, and the resynchronisation.
#pragma once

#include <cstdint>

#include "download_tool/run_state.h"

inline constexpr int kLoaderAck = 0xCC;
inline constexpr int kLoaderNak = 0x33;
inline constexpr int kLoaderStatusSuccess = 0x40;

// The replies as the waits find them: each match gets the bytes at one position of the receive
// buffer and gives the wait's result for a reply there, or -1.
inline constexpr int kLoaderAckReplySize = 2;
int MatchLoaderAck(const uint8_t* bytes);
inline constexpr int kLoaderStatusReplySize = 5;
int MatchLoaderStatus(const uint8_t* bytes);

// 0xCC on 00 CC, 0x33 on 00 33 (the earliest in the buffer decides), -1 when neither came within
// `polls` polls.
int LoaderWaitAck(TRunState& run, int polls);

// 0x40 on 00 CC 03 40 40; s on 00 CC 03 s c with neither s nor c 0x40; -1 when none came.
int LoaderWaitStatus(TRunState& run, int polls);

// Up to 255 single bytes 03, each followed by a 4-poll wait for an ACK or a NAK; stops at the
// first. The receive buffer is not emptied.
void LoaderResync(TRunState& run);
