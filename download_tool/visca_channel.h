// VISCA commands to the camera: write a frame, then wait for the named reply.
#pragma once

#include "camera_link/visca.h"
#include "download_tool/run_state.h"

// The reply a command waits for, with its budget of scans:
// vwNone nothing; vwAckCompletion X 4y FF X 5y FF (1000); vwCompletion X 5y (1000);
// vwAddressSet 88 30 02 FF (30). X is the reply header of the record's address.
enum TViscaWait { vwNone, vwAckCompletion, vwCompletion, vwAddressSet };

// `cmd` holds the whole body between header and terminator. 0 when the reply was found; -1 when
// the write came up short, the scans ran out, and always for vwNone.
int SendViscaCommand(TRunState& run, const tsCmdPacket& cmd, TViscaWait wait);

// The address-set broadcast 88 30 01 FF, up to 6 tries; 0 at the first 88 30 02 FF, else -1.
int ViscaAddressSet(TRunState& run);
