// The updater's VISCA receive handler (COMCallbackFunction) on any bytes from the camera, arriving
// on an in-process port in pieces whose sizes the input chooses. Bytes 0 and 1 give the ring index
// the stream starts at (mod 512), byte 2 the camera address before it; then each piece is a size
// byte (bits 0-5 its length; bit 6 times 16, up to 1008 bytes; bit 7: the handler is called until
// the queue is empty rather than once) and that many bytes. At the end the handler takes the rest.
//
// After every call of the handler: both ring indices are within 0 to 511 and equal; the write
// index moved by what the handler may read (what waits, at most up to the ring's end, one byte
// less at index 0); and the flags and the address are what an independent reading of the stream
// gives, each reply classified once, at its terminator, by the three bytes before it as the ring
// holds them once the read is stored: a long read from index 0, 1 or 2 has already put its own
// later bytes where those of a terminator near its start lay. The flags are cleared after each
// call on both sides, so a reply classified twice or not at all shows.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp_updater/Main.h"
#include "dsp_updater/test_support/queue_device.h"
#include "fuzz/fuzz_check.h"
#include "platform/cvi/rs232.h"
#include "platform/serial/test_device_seam.h"

namespace {

constexpr int kPort = 7;
constexpr std::size_t kRing = 512;

updater_test::QueueDevice::State line;

void OpenPortOnce() {
  static bool open = false;
  if (open) return;
  serial::InstallTestDevice(kPort,
                            [] { return std::make_unique<updater_test::QueueDevice>(line); });
  FUZZ_CHECK(cvi::OpenComConfig(kPort, "", 9600, 0, 8, 1, 1024, 1024) == 0);
  open = true;
}

// The stream as the camera sent it, and what its replies mean, read apart from the ring.
struct Reading {
  std::vector<uint8_t> stream;  // three zero bytes stand for the empty ring before the start
  std::size_t taken = 3;        // bytes of the stream the handler has read
  unsigned writeIndex = 0;
  int address = 1;
  int blockAccepted = 0;
  int completion = 0;

  // The byte `places` before the terminator at `terminator`, once the read that ends before
  // `readEnd` is stored; a read is shorter than the ring, so it reaches round the ring at most
  // once.
  uint8_t Before(std::size_t terminator, std::size_t places, std::size_t readEnd) const {
    const std::size_t at = terminator - places;
    return at + kRing < readEnd ? stream[at + kRing] : stream[at];
  }

  void Classify(std::size_t t, std::size_t readEnd) {
    const int b1 = Before(t, 1, readEnd), b2 = Before(t, 2, readEnd), b3 = Before(t, 3, readEnd);
    const bool fromCamera = b3 == 0x80 + 16 * address;
    if (b2 == 0x50 && fromCamera) {
      if (b1 == 0x01) blockAccepted = 1;
      return;
    }
    if (b1 == 0x41 || b1 == 0x42) return;
    if (b1 == 0x51 || b1 == 0x52) {
      completion = 1;
      return;
    }
    if (b3 == 0x88 || b2 == 0x30) {
      address = b1 - 1;
      blockAccepted = 1;
    }
  }

  // One call of the handler with `waiting` bytes in the queue.
  void Call(std::size_t waiting) {
    const std::size_t room = kRing - writeIndex - (writeIndex == 0 ? 1 : 0);
    const std::size_t n = waiting < room ? waiting : room;
    const std::size_t readEnd = taken + n;
    for (; taken < readEnd; ++taken) {
      if (stream[taken] == 0xFF) Classify(taken, readEnd);
    }
    writeIndex = static_cast<unsigned>((writeIndex + n) % kRing);
  }
};

void CallAndCompare(Reading& reading) {
  reading.Call(line.input.size());
  COMCallbackFunction(kPort, cvi::LWRS_RXCHAR, nullptr);
  FUZZ_CHECK(u32RecMsg_W_Idx < kRing);
  FUZZ_CHECK(u32RecMsg_R_Idx == u32RecMsg_W_Idx);
  FUZZ_CHECK(u32RecMsg_W_Idx == reading.writeIndex);
  FUZZ_CHECK(line.input.size() == reading.stream.size() - reading.taken);
  FUZZ_CHECK(vsk3_success == reading.blockAccepted);
  FUZZ_CHECK(cmd_complete == reading.completion);
  FUZZ_CHECK(s32MachineID == reading.address);
  vsk3_success = cmd_complete = 0;
  reading.blockAccepted = reading.completion = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  OpenPortOnce();
  line.input.clear();
  std::memset(u8VSK3_RecMsg, 0, sizeof u8VSK3_RecMsg);
  u32RecMsg_W_Idx = u32RecMsg_R_Idx = (data[0] << 8 | data[1]) % kRing;
  s32MachineID = data[2] % 10;
  vsk3_success = cmd_complete = 0;

  Reading reading;
  reading.stream = {0, 0, 0};
  reading.writeIndex = u32RecMsg_W_Idx;
  reading.address = s32MachineID;
  std::size_t at = 3;
  while (at < size) {
    const uint8_t head = data[at++];
    std::size_t length = head & 0x3F;
    if (head & 0x40) length *= 16;
    for (std::size_t i = 0; i < length; ++i) {
      const uint8_t byte = data[(at + i) % size];  // past the input's end it wraps around
      line.input.push_back(byte);
      reading.stream.push_back(byte);
    }
    at += length;
    do {
      CallAndCompare(reading);
    } while ((head & 0x80) && !line.input.empty());
  }
  while (!line.input.empty()) CallAndCompare(reading);
  return 0;
}
