// The DSP update: choosing the image and downloading it block by block.
#include <cstdio>
#include <cstring>
#include <memory>

#include "camera_link/dsp_image.h"
#include "camera_link/visca.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/regular_file.h"
#include "platform/cvi/pauses.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"

char path[1024] = {};
unsigned char checkFile[12] = {};
unsigned char dataBuf[25000] = {};
unsigned char version[4] = {};

namespace {

using BlockWriter = int (*)(unsigned int address, const unsigned char* data, unsigned int n);

constexpr int kBlockRetries = 5;
constexpr double kRetryPause = 0.2;          // seconds, after a pass, before each retry
constexpr unsigned long kBlockSleepMs = 10;  // after each of a block's two closing passes
constexpr int kVersionAttempts = 4;
constexpr double kPercentDivisor = 244.48;  // the last block's address shows 100
constexpr uint8_t kAnnounceLoaderGen1 = 0x88;
constexpr uint8_t kAnnounceLoaderGen2 = 0x99;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ImageFile = std::unique_ptr<std::FILE, FileCloser>;

// Reads up to `size` bytes from `offset` into the zeroed `buffer`; the count read.
std::size_t ReadAt(std::FILE* file, long offset, unsigned char* buffer, std::size_t size) {
  std::memset(buffer, 0, size);
  if (std::fseek(file, offset, SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, size, file);
}

tsCmdPacket Record(std::span<const uint8_t> bytes) {
  tsCmdPacket cmd{};
  cmd.u8DevAddr = static_cast<uint8_t>(s32MachineID);
  std::memcpy(cmd.u8Cmd, bytes.data(), bytes.size());
  // The whole frame: header, category pair, these bytes, terminator.
  cmd.s32Len = static_cast<int32_t>(1 + kViscaCategoryPairSize + bytes.size() + 1);
  return cmd;
}

void StartRun(int panel) {
  u8UpdateRunning = 1;
  cvi::SetCtrlAttribute(panel, MAIN_BTN_DOWNLOAD, cvi::ATTR_DIMMED, 1);
  cvi::SetCtrlAttribute(panel, MAIN_AUX_BUTTON, cvi::ATTR_DIMMED, 1);
  vShowLinkControls(panel);
}

// Whether Download takes clicks again once a download has ended: a file that could not be opened
// or is no DSP image waits for another choice.
enum class NextDownload { kAllowed, kAfterAnotherChoice };

void EndRun(int panel, NextDownload next) {
  u8UpdateRunning = 0;
  cvi::SetCtrlAttribute(panel, MAIN_BTN_DOWNLOAD, cvi::ATTR_DIMMED,
                        next == NextDownload::kAllowed ? 0 : 1);
  cvi::SetCtrlAttribute(panel, MAIN_AUX_BUTTON, cvi::ATTR_DIMMED, 0);
  vShowLinkControls(panel);
}

void FailureEnding(int panel, NextDownload next) {
  cvi::SetCtrlVal(panel, MAIN_LED_BUSY, 0);
  cvi::SetCtrlVal(panel, MAIN_LED_FAIL, 1);
  EndRun(panel, next);
}

// Announces the block with `announce` (88 AB or 99 AB), then writes its packet. One count of
// passes serves both waits.
int WriteBlock(uint8_t announce, unsigned int address, const unsigned char* data, unsigned int n) {
  vsk3_success = 0;
  const uint8_t body[] = {announce, 0xAB};
  SetCommand(Record(body));
  int passes = 0;
  if (!WaitForFlag(vsk3_success, passes)) return 1;
  cvi::ProcessSystemEvents();
  cvi::Sleep(kBlockSleepMs);
  DspPacketBuffer packet{};
  const int length =
      BuildDspBlockPacket(static_cast<uint16_t>(address), data, static_cast<int>(n), packet);
  const int accepted = cvi::ComWrt(ComPort, packet.data(), length);
  vsk3_success = 0;
  const bool replied = WaitForFlag(vsk3_success, passes);
  const int result = accepted != length || !replied ? 1 : 0;
  cvi::ProcessSystemEvents();
  cvi::Sleep(kBlockSleepMs);
  return result;
}

// The probe: the writer of the loader generation that takes block 0x0080, or none.
BlockWriter ProbeLoaderGeneration() {
  for (BlockWriter writer : {VSK3_FW_Update_Func_Ver2, VSK3_FW_Update_Func_Ver3}) {
    if (writer(kDspFirstBlockAddress, dataBuf, kDspBlockSize) == 0) return writer;
  }
  return nullptr;
}

// The block, retried after a failure; false when every try failed.
bool WriteBlockWithRetries(BlockWriter writer, unsigned int address, const unsigned char* data,
                           unsigned int n) {
  if (writer(address, data, n) == 0) return true;
  for (int retriesLeft = kBlockRetries; retriesLeft > 0; --retriesLeft) {
    cvi::ProcessSystemEvents();
    cvi::Delay(kRetryPause);
    if (writer(address, data, n) == 0) return true;
  }
  return false;
}

void ShowPercentage(int panel, unsigned int address) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", static_cast<int>(address / kPercentDivisor));
  cvi::SetCtrlVal(panel, MAIN_TEXT_PROGRESS, text);
  cvi::ProcessSystemEvents();
}

// Every block from 0x0080 below 0x6000, each of the payload's next 64 bytes or what is left of
// them; false when a block failed.
bool WriteBlocks(int panel, BlockWriter writer, std::size_t payloadSize) {
  std::size_t offset = 0;
  for (unsigned int address = kDspFirstBlockAddress; address < kDspAddressLimit;
       address += kDspBlockSize) {
    const std::size_t left = payloadSize - offset;
    const auto n = static_cast<unsigned int>(left < kDspBlockSize ? left : kDspBlockSize);
    if (!WriteBlockWithRetries(writer, address, dataBuf + offset, n)) return false;
    offset += n;
    ShowPercentage(panel, address);
  }
  return true;
}

// The version command of `word`, up to four attempts; false when none saw a completion.
bool SendVersion(DspVersionWord word) {
  DspVersionBytes bytes;
  std::memcpy(bytes.data(), version, bytes.size());
  const DspVersionBodyAfterPair body = DspVersionCommandBodyAfterPair(word, bytes);
  for (int attempt = 0; attempt < kVersionAttempts; ++attempt) {
    cmd_complete = 0;
    SetCommand(Record(body));
    if (int passes = 0; WaitForFlag(cmd_complete, passes)) return true;
  }
  cvi::MessagePopup("Error", "Write Version is not correct!!\n");
  return false;
}

void SwitchIrReceiverOff() {
  cmd_complete = 0;
  const tsCmdPacket irOff = Record(kViscaIrOffBodyAfterPair);
  SetIRcmd(&irOff);
  if (int passes = 0; !WaitForFlag(cmd_complete, passes)) {
    cvi::MessagePopup("Warning", "Send Command For IR_Recevier Off is wrong.\n");
  }
}

bool IsDspImage(std::FILE* file) {
  ReadAt(file, 0, checkFile, sizeof checkFile);  // bytes past the file's end stay 0
  return CheckIsVSK3File(std::span<const uint8_t, kDspHeaderSize>(checkFile)) == 0;
}

// From the checked image on; false when it ended in failure (its pop-ups shown).
bool Download(int panel, std::FILE* file) {
  const std::size_t payloadSize = ReadAt(file, kDspPayloadOffset, dataBuf, kDspPayloadSize);
  if (s32Baudrate == 9600) SwitchIrReceiverOff();
  const BlockWriter writer = ProbeLoaderGeneration();
  if (writer == nullptr) {
    cvi::MessagePopup("Warning", "It's Communction Error !!\n");
    return false;
  }
  if (!WriteBlocks(panel, writer, payloadSize)) return false;
  ReadAt(file, kDspVersionOffset, version, sizeof version);
  const bool word0 = SendVersion(DspVersionWord::kWord0);
  const bool word1 = SendVersion(DspVersionWord::kWord1);
  return word0 && word1;
}

}  // namespace

int VSK3_FW_Update_Func_Ver2(unsigned int address, const unsigned char* data, unsigned int n) {
  return WriteBlock(kAnnounceLoaderGen1, address, data, n);
}

int VSK3_FW_Update_Func_Ver3(unsigned int address, const unsigned char* data, unsigned int n) {
  return WriteBlock(kAnnounceLoaderGen2, address, data, n);
}

int LoadFW_CB(int panel, int, int event, void*, int, int) {
  if (!StartsWork(event)) return 0;
  std::memset(path, 0, sizeof path);
  if (cvi::FileSelectPopup("", "*.bin", "*.bin", "Load FW File", 3, 0, 0, 1, 0, path) ==
      cvi::VAL_EXISTING_FILE_SELECTED) {
    cvi::SetCtrlAttribute(panel, MAIN_BTN_DOWNLOAD, cvi::ATTR_DIMMED, 0);
    cvi::SetCtrlVal(panel, MAIN_FILE_PATH, path);
  }
  return 0;
}

int FWDownload_CB(int panel, int, int event, void*, int, int) {
  if (!StartsWork(event)) return 0;
  cvi::SetCtrlVal(panel, MAIN_LED_BUSY, 1);
  cvi::SetCtrlVal(panel, MAIN_LED_FAIL, 0);
  cvi::SetCtrlVal(panel, MAIN_LED_PASS, 0);
  StartRun(panel);
  cvi::ProcessSystemEvents();

  if (ChkMachineID() != 0) {
    FailureEnding(panel, NextDownload::kAllowed);
    cvi::MessagePopup("Error", " Machine ID Error \n");
    cvi::ProcessSystemEvents();
    return 0;
  }
  const ImageFile file(OpenRegularFile(path, "rb"));
  if (!file) {
    cvi::MessagePopup("Error", "Open FW File  Error !!\n");
    FailureEnding(panel, NextDownload::kAfterAnotherChoice);
    return 0;
  }
  if (!IsDspImage(file.get())) {
    cvi::MessagePopup("Warning", "This is not VSK3 File !!\n");
    FailureEnding(panel, NextDownload::kAfterAnotherChoice);
    return 0;
  }
  if (!Download(panel, file.get())) {
    FailureEnding(panel, NextDownload::kAllowed);
    return 0;
  }
  cvi::SetCtrlVal(panel, MAIN_LED_BUSY, 0);
  cvi::SetCtrlVal(panel, MAIN_LED_PASS, 1);
  EndRun(panel, NextDownload::kAllowed);
  cvi::MessagePopup("Sussess", "Please unplug the power of product and reconnect it.\n");
  return 0;
}
