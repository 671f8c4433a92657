/*
 * Recognises the boot loader's replies and sends resync bytes. The match functions are handed to
 * PollRxBuffer with reply lengths of 2 and 5, and each judges the bytes at one buffer position.
 */
#include "download_tool/loader_waits.h"

#include "download_tool/port_exchange.h"
#include "download_tool/rx_buffer.h"

namespace {

constexpr int kResyncBytes = 255;
constexpr int kResyncPolls = 4;
constexpr uint8_t kResyncByte = 0x03;

}  // namespace

int MatchLoaderAck(const uint8_t* p) {
  if (p[0] != 0x00) return -1;
  if (p[1] == kLoaderAck) return kLoaderAck;
  if (p[1] == kLoaderNak) return kLoaderNak;
  return -1;
}

int MatchLoaderStatus(const uint8_t* p) {
  if (p[0] != 0x00 || p[1] != kLoaderAck || p[2] != 0x03) return -1;
  if (p[3] == kLoaderStatusSuccess && p[4] == kLoaderStatusSuccess) return kLoaderStatusSuccess;
  // A status reply counts only when both status bytes are 0x40 or both differ from it; a mix gives
  // -1 for that position.
  if (p[3] != kLoaderStatusSuccess && p[4] != kLoaderStatusSuccess) return int{p[3]};
  return -1;
}

int LoaderWaitAck(TRunState& run, int polls) {
  return PollRxBuffer(run, polls, kLoaderAckReplySize, MatchLoaderAck);
}

int LoaderWaitStatus(TRunState& run, int polls) {
  return PollRxBuffer(run, polls, kLoaderStatusReplySize, MatchLoaderStatus);
}

void LoaderResync(TRunState& run) {
  for (int i = 0; i < kResyncBytes; ++i) {
    TPortExchange exchange(run);
    // A byte that did not go out cannot be answered; going on would only repeat the failure and
    // its box up to 255 times.
    if (exchange.ComWrite(&kResyncByte, 1) != 1) return;
    // Each byte gets only 4 polls. The buffer is not emptied, so a reply that comes later is still
    // seen by the next byte's wait.
    const int reply = LoaderWaitAck(run, kResyncPolls);
    if (reply == kLoaderAck || reply == kLoaderNak) return;
  }
}
