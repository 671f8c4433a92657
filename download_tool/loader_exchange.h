// One packet exchange with a boot loader, and the retry rule the loader steps share.
#pragma once

#include "download_tool/loader_packets.h"
#include "download_tool/loader_waits.h"
#include "download_tool/port_exchange.h"
#include "download_tool/run_state.h"
#include "platform/win32/threads.h"

using TLoaderWait = int (*)(TRunState& run, int polls);

// Under ExchangeLock: `build` fills the packet (emptying the receive buffer), the packet is
// written whole (the count is not looked at: a packet that did not go out shows as a wait that
// runs out), `pauseMs` passes, then `wait` with `polls` gives the result.
template <class Build>
int LoaderExchange(TRunState& run, Build build, TLoaderWait wait, int polls,
                   win32::DWORD pauseMs = 0) {
  TPortExchange exchange(run);
  TLoaderPacket packet;
  const int length = build(packet);
  exchange.ComWrite(packet.data(), length);
  if (pauseMs > 0) win32::Sleep(pauseMs);
  return wait(run, polls);
}

struct TLoaderRetryOutcome {
  bool succeeded;
  int lastReply;  // the reply of the last try: the byte it received, or -1 when its wait ran out
};

// Up to `tries` calls of `exchange` until one returns `wanted`. A call whose wait ran out (-1) is
// followed by a resynchronisation when another try follows; any other reply goes straight to the
// next try.
template <class Exchange>
TLoaderRetryOutcome RetryLoaderExchange(TRunState& run, int tries, int wanted, Exchange exchange) {
  TLoaderRetryOutcome outcome{false, -1};
  for (int attempt = 0; attempt < tries; ++attempt) {
    const int reply = exchange();
    outcome.lastReply = reply;
    if (reply == wanted) {
      outcome.succeeded = true;
      return outcome;
    }
    if (reply < 0 && attempt + 1 < tries) LoaderResync(run);
  }
  return outcome;
}
