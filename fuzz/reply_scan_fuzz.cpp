// The main program's reply scanners on any received bytes: the first byte gives the camera's
// address, the second where a shorter reception ends, the rest is what the receive buffer holds.
// No scan reads past the bytes received (the rest of the buffer is poisoned), each gives one of its
// results, nothing is found in an empty buffer, and a reply found in the shorter reception is the
// one found when more bytes have come after it.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

#include "download_tool/loader_waits.h"
#include "download_tool/run_state.h"
#include "download_tool/rx_buffer.h"
#include "download_tool/visca_channel.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Scanner {
  int size;
  std::function<int(const uint8_t*)> match;
  std::function<bool(int)> valid;
};

int ScanReceived(TRunState& run, int received, const Scanner& scanner) {
  run.RxCount = received;
  run.RxWritePtr = run.RxBuffer + received;
  ASAN_POISON_MEMORY_REGION(run.RxBuffer + received, kRxBufferSize - received);
  const int result = ScanRxBuffer(run, scanner.size, scanner.match);
  ASAN_UNPOISON_MEMORY_REGION(run.RxBuffer, kRxBufferSize);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint8_t header = ViscaReplyHeader(data[0]);
  const int received = static_cast<int>(std::min<std::size_t>(size - 2, kRxBufferSize));
  const int shorter = data[1] * (received + 1) / 256;

  static TRunState run;
  ClearRxBuffer(run);
  std::copy(data + 2, data + 2 + received, run.RxBuffer);

  auto found = [](int result) { return result == 0 || result == -1; };
  auto byte = [](int result) { return result >= -1 && result <= 0xFF; };
  const Scanner scanners[] = {
      {kLoaderAckReplySize, MatchLoaderAck,
       [](int r) { return r == -1 || r == kLoaderAck || r == kLoaderNak; }},
      {kLoaderStatusReplySize, MatchLoaderStatus, byte},
      {ViscaReplySize(vwAckCompletion),
       [header](const uint8_t* p) { return MatchViscaReply(vwAckCompletion, header, p); }, found},
      {ViscaReplySize(vwCompletion),
       [header](const uint8_t* p) { return MatchViscaReply(vwCompletion, header, p); }, found},
      {ViscaReplySize(vwAddressSet),
       [header](const uint8_t* p) { return MatchViscaReply(vwAddressSet, header, p); }, found},
  };
  for (const Scanner& scanner : scanners) {
    const int whole = ScanReceived(run, received, scanner);
    FUZZ_CHECK(scanner.valid(whole));
    const int before = ScanReceived(run, shorter, scanner);
    FUZZ_CHECK(scanner.valid(before));
    FUZZ_CHECK(before == -1 || before == whole);
    FUZZ_CHECK(ScanReceived(run, 0, scanner) == -1);
  }
  return 0;
}
