// The receive handler of the pan/tilt loader mode on any bytes from the controller. The first
// byte gives the ring index of the first byte (its low 7 bits), the second the awaited text ("a",
// "Please apply API code", "QLD Success" or none); then pieces follow, each a length byte and that
// many bytes, put into the port's input queue one after the other, the handler called after each
// until the queue is empty. Each call takes at most 128 bytes and leaves the rest queued, its chunk
// ends with zero bytes, the write index stays within 0 to 127 and follows the bytes taken, and the
// awaited text and "Failed" are seen exactly when the bytes taken so far, read as one stream, hold
// them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dsp_updater/Main.h"
#include "dsp_updater/test_support/queue_device.h"
#include "fuzz/fuzz_check.h"
#include "platform/cvi/rs232.h"
#include "platform/serial/test_device_seam.h"

namespace {

constexpr int kPort = 6;

updater_test::QueueDevice::State& Line() {
  static updater_test::QueueDevice::State line;
  static const bool open = [] {
    serial::InstallTestDevice(kPort,
                              [] { return std::make_unique<updater_test::QueueDevice>(line); });
    return cvi::OpenComConfig(kPort, "", 19200, 0, 8, 1, 1024, 1024) == 0;
  }();
  FUZZ_CHECK(open);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  updater_test::QueueDevice::State& line = Line();
  line.input.clear();
  const unsigned start = data[0] & 0x7F;
  const char* const texts[] = {u8CompString01, u8CompString02, u8CompString03, nullptr};
  const char* awaited = texts[data[1] % 4];

  std::memset(u8RecMsgBuf, 0, sizeof u8RecMsgBuf);
  u32MsgWrIdx = start;
  u8UpdateFailed = 0;
  u8VerifyChksum = 0;
  if (awaited != nullptr) {
    pCompStr = awaited;
    u8CompStrSize = static_cast<unsigned char>(std::strlen(awaited));
    u8VerifyChksum = 1;
  }

  std::string taken;  // every byte the handler took, in order
  std::size_t at = 2;
  while (at < size) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    line.input.insert(line.input.end(), data + at + 1, data + at + 1 + length);
    at += 1 + length;
    while (!line.input.empty()) {
      const std::size_t waiting = line.input.size();
      const std::string chunk(
          line.input.begin(),
          line.input.begin() + static_cast<long>(std::min<std::size_t>(waiting, 128)));
      PT_COMCBFunc(kPort, cvi::LWRS_RXCHAR, nullptr);
      FUZZ_CHECK(line.input.size() == waiting - chunk.size());
      FUZZ_CHECK(std::memcmp(buf, chunk.data(), chunk.size()) == 0);
      for (std::size_t i = chunk.size(); i < sizeof buf; ++i) FUZZ_CHECK(buf[i] == 0);
      taken += chunk;
      FUZZ_CHECK(u32MsgWrIdx <= 127);
      FUZZ_CHECK(u32MsgWrIdx == (start + taken.size()) % 128);
      // The ring starts as zero bytes, which none of the texts holds.
      const bool arrived = awaited != nullptr && taken.find(awaited) != std::string::npos;
      FUZZ_CHECK(u8VerifyChksum == (awaited != nullptr && !arrived ? 1 : 0));
      FUZZ_CHECK(u8UpdateFailed == (taken.find(u8FailedString) != std::string::npos ? 1 : 0));
    }
  }
  return 0;
}
