/*
 * Sends a DSP image to the camera block by block over the VISCA channel. It first checks the
 * image's header and size, then sends the first block once as a probe, then each of the
 * kDspBlockCount blocks with up to three attempts, then two version words with up to four attempts
 * each. Each block is an announce command that must get its completion, then a raw block packet
 * written through TPortExchange, then a reply found by scanning the receive buffer. Progress goes
 * out after every accepted block.
 */
#include "download_tool/dsp_download.h"

#include <algorithm>
#include <span>

#include "camera_link/dsp_image.h"
#include "download_tool/error_box.h"
#include "download_tool/port_exchange.h"
#include "download_tool/rx_buffer.h"
#include "download_tool/show_progress.h"
#include "download_tool/visca_channel.h"

namespace {

// Scan count handed to PollRxBuffer when waiting for a block's reply.
constexpr int kBlockReplyScans = 1000;
// Total tries per block. The retry loop starts its count at 1, so this means one first try plus
// two retries.
constexpr int kBlockAttempts = 3;
// Pause before each retry. A block that needs its third try has waited at least 2 × 200 = 400 ms,
// which the tests check.
constexpr win32::DWORD kBlockRetryPauseMs = 200;
constexpr win32::DWORD kBlockPauseMs = 2;
constexpr int kVersionAttempts = 4;
// Values the matcher returns for a matching reply. -1 means the 4 bytes at that position are not a
// block reply.
constexpr int kBlockAccepted = 1;
constexpr int kBlockRefused = 0;

// Block accepted X 5y 01 FF or refused X 5y 00 FF, the earliest in the buffer deciding.
int AwaitBlockReply(TRunState& run, uint8_t header) {
  return PollRxBuffer(run, kBlockReplyScans, 4, [header](const uint8_t* p) {
    // All three must hold: the first byte is the reply header for the announce's address, the
    // second byte's class bits mark a completion, and the fourth byte is the terminator. Any other
    // 4 bytes are skipped.
    if (p[0] != header || (p[1] & kViscaReplyClassMask) != kViscaCompletionNibble ||
        p[3] != kViscaTerminator) {
      return -1;
    }
    // Only the third byte tells acceptance from refusal. Any other value there is treated as no
    // reply.
    if (p[2] == kDspBlockAccepted) return kBlockAccepted;
    if (p[2] == kDspBlockRefused) return kBlockRefused;
    return -1;
  });
}

// Builds the command once and sends it up to four times with no pause between tries. Returns 0 on
// the first send that succeeds. For version bytes 34 12 78 56, the tests expect word 0 to go out
// as 81 01 04 AA EE 00 01 02 03 04 FF.
int SendVersionWord(TRunState& run, DspVersionWord word, const DspVersionBytes& version) {
  const tsCmdPacket cmd = MakeViscaCommand(kCameraAddress, DspVersionCommandBody(word, version));
  for (int attempt = 0; attempt < kVersionAttempts; ++attempt) {
    if (SendViscaCommand(run, cmd, vwAckCompletion) == 0) return 0;
  }
  return -1;
}

}  // namespace

// `n` is passed on to the packet builder as an int.
int VSK3_FW_Update_Func_Ver3(TRunState& run, uint16_t address, const uint8_t* data, unsigned n) {
  const tsCmdPacket announce = MakeViscaCommand(kCameraAddress, kViscaBlockAnnounceBody);
  // If the announce gets no completion, the block packet is never written.
  if (SendViscaCommand(run, announce, vwCompletion) != 0) return -1;

  DspPacketBuffer packet{};
  const int length = BuildDspBlockPacket(address, data, static_cast<int>(n), packet);

  TPortExchange exchange(run);
  // The buffer is emptied before writing, because the earliest matching reply in it decides. Bytes
  // already waiting there must not count as this block's answer.
  ClearRxBuffer(run);
  const int written = exchange.ComWrite(packet.data(), length);
  // The reply is awaited even after a short write. Only the combined test below decides the
  // result.
  const int reply = AwaitBlockReply(run, ViscaReplyHeader(announce.u8DevAddr));
  // A length of 0 or less from the packet builder counts as a failure, as does a partial write or
  // a refusal.
  return length > 0 && written == length && reply == kBlockAccepted ? 0 : -1;
}

int DSP_FW_Update(TRunState& run, const uint8_t* image, int size) {
  // A negative size gives an empty span, so the tests below refuse the image instead of reading
  // out of range.
  const std::span<const uint8_t> file(image, static_cast<std::size_t>(std::max(size, 0)));
  // The header test comes before the size test, so a short file with a wrong header is reported as
  // not being a DSP file.
  if (CheckIsVSK3File(DspImageHeader(file)) != 0) {
    ShowErrorBox("This is not DSP File !!");
    return -3;
  }
  // Only the payload has to be present. Version bytes beyond kDspPayloadEnd may be missing.
  if (file.size() < kDspPayloadEnd) {
    ShowErrorBox("DSP File Size Error !!");
    return -3;
  }
  const uint8_t* payload = image + kDspPayloadOffset;
  // The probe has a single try and fails the phase with -3. Its block is sent again as k = 0 in
  // the loop below.
  if (VSK3_FW_Update_Func_Ver3(run, kDspFirstBlockAddress, payload, kDspBlockSize) != 0) {
    ShowErrorBox("It's communication Error !!");
    return -3;
  }

  // The phase's share of the whole run, in percent. When TotalBytes equals kDspPayloadSize it is
  // 100.
  const double share = static_cast<double>(kDspPayloadSize) / run.TotalBytes * 100;
  for (std::size_t k = 0; k < kDspBlockCount; ++k) {
    const uint8_t* block = payload + kDspBlockSize * k;
    int result = VSK3_FW_Update_Func_Ver3(run, DspBlockAddress(k), block, kDspBlockSize);
    for (int attempt = 1; result != 0 && attempt < kBlockAttempts; ++attempt) {
      win32::Sleep(kBlockRetryPauseMs);
      result = VSK3_FW_Update_Func_Ver3(run, DspBlockAddress(k), block, kDspBlockSize);
    }
    // A block that fails every try ends the phase with -1 and shows no error box.
    if (result != 0) return -1;
    // Reported after block k is accepted. After the last block, k = count - 1, so the share
    // reached is (count - 1)/count of the total, e.g. 381 × 100 / 382.
    ShowProgress(run, 0, share, static_cast<int>(kDspBlockCount), static_cast<int>(k));
    win32::Sleep(kBlockPauseMs);
  }

  // The tests show an image that ends at the payload end yields zero version words.
  const DspVersionBytes version = DspImageVersionBytes(file);
  if (SendVersionWord(run, DspVersionWord::kWord0, version) != 0) {
    ShowErrorBox("Write Version is not correct!!");
    return -1;
  }
  // This message differs from the word-0 message only by the space before "!!". The tests tell the
  // two failures apart by it.
  if (SendVersionWord(run, DspVersionWord::kWord1, version) != 0) {
    ShowErrorBox("Write Version is not correct !!");
    return -1;
  }
  return 0;
}
