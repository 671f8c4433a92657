// The pan/tilt motor update: choosing the motor images and updating the controllers through
// their text-prompt loader, with the port in a loader mode of its own for the length of an update.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/regular_file.h"
#include "platform/cvi/formatting.h"
#include "platform/cvi/pauses.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"

unsigned char buf[512] = {};
unsigned char u8RecMsgBuf[kPtRingSize] = {};
unsigned int u32MsgWrIdx = 0;
const char* pCompStr = nullptr;
unsigned char u8CompStrSize = 0;
unsigned char u8VerifyChksum = 0;
unsigned char u8UpdateFailed = 0;
unsigned char u8FailedMsgSize = 6;
const char u8CompString01[] = "a";
const char u8CompString02[] = "Please apply API code";
const char u8CompString03[] = "QLD Success";
const char u8FailedString[] = "Failed";

namespace {

constexpr unsigned kRingMask = kPtRingSize - 1;
constexpr int kChunkSize = 128;  // bytes the handler takes at one call; the rest waits
constexpr long kLoaderBaud = 19200;
constexpr int kQueueSize = 1024;
constexpr double kWriteTimeoutSeconds = 1.0;
// The event characters of the two InstallComCallback calls; the engine does not use them.
constexpr int kRemoveEventCharacter = 13;
constexpr int kViscaEventCharacter = 0xFF;

constexpr unsigned char kStartByte = 0x61;  // "a"
constexpr int kEchoPasses = 15;
constexpr double kEchoPassSeconds = 0.2;
constexpr std::size_t kLoaderBlockSize = 128;
constexpr int kPromptPasses = 10;
constexpr double kPromptPassSeconds = 1.0;
constexpr double kBeforeImageSeconds = 1.0;
constexpr std::size_t kImageBlockSize = 1024;
constexpr double kAfterImageBlockSeconds = 0.1;
constexpr int kImageBlockProgress = 8;
// The controller answers "QLD Success" once it has programmed the whole image. When the wait
// starts, up to a full block (1024 bytes, 0.53 s at 19200) can still be on its way, and a
// controller that programs its flash only after the image's end record needs that time on top.
// A minute of 1 s passes is many times what the largest image its flash takes needs, and it ends
// a silent controller's update with a failure a technician sees rather than a wait without end.
constexpr int kSuccessWaitPasses = 60;
constexpr double kSuccessPassSeconds = 1.0;
constexpr int kProgressScale = 360;  // the done LED lights here
// The count stays below the scale until the controller has said "QLD Success": a long image adds
// 8 a block without a ceiling and would otherwise light the done LED for an update that may fail.
constexpr int kHeldProgress = 355;
constexpr double kAroundUpdateSeconds = 1.0;

// The button-label code the Browse buttons give the file dialog.
constexpr int kLoadButtonLabel = 3;

void RunPendingEvents() {
  cvi::ProcessDrawEvents();
  cvi::ProcessSystemEvents();
}

// Whether the last `size` bytes of the ring, ending at the byte just stored, are `text`; compared
// from its last character backwards.
bool RingEndsWith(const char* text, unsigned size) {
  for (unsigned back = 0; back < size; ++back) {
    const unsigned char expected = static_cast<unsigned char>(text[size - 1 - back]);
    if (u8RecMsgBuf[(u32MsgWrIdx - back) & kRingMask] != expected) return false;
  }
  return true;
}

void Await(const char* text, unsigned char size) {
  pCompStr = text;
  u8CompStrSize = size;
  u8VerifyChksum = 1;
}

bool Arrived() {
  return u8VerifyChksum == 0;
}

void RaiseProgress(int& count, int by) {
  count = std::min(count + by, kHeldProgress);
}

// An update that failed: the indicator shows it, the file open is closed.
int Fail(std::FILE* open) {
  vUpdateProgress(-1);
  if (open != nullptr) std::fclose(open);
  return -1;
}

int Fail() {
  return Fail(nullptr);
}

// Whether the port took the whole write. When it did not, the port was closed or its device has
// gone, and nothing sent after it could reach the controller.
bool Written(const unsigned char* bytes, std::size_t count) {
  const int n = static_cast<int>(count);
  return cvi::ComWrt(ComPort, bytes, n) == n;
}

// Whether a wait can still see the controller's text: not once the user has let the port go, nor
// once its device has gone (a pulled adapter), which leaves the port connected.
bool LinkLost() {
  return ConnectStatus == 0 || cvi::GetInQLen(ComPort) < 0;
}

// Writes the open file in blocks of `size`, running `afterFullBlock` after each full one. The
// first short read ends it: its bytes are written and the file is closed (true). A write the port
// did not take, or "Failed" from the controller, checked after each full block, stops it with the
// file still open (false).
template <typename AfterFullBlock>
bool SendInBlocks(std::FILE* file, unsigned char* block, std::size_t size,
                  AfterFullBlock afterFullBlock) {
  for (;;) {
    const std::size_t got = std::fread(block, 1, size, file);
    if (got > 0 && !Written(block, got)) return false;
    if (got < size) {
      std::fclose(file);
      return true;
    }
    afterFullBlock();
    if (u8UpdateFailed) return false;
  }
}

// The port's settings and receive handler once it is open in either mode.
void ConfigureOpenPort(cvi::ComCallbackPtr handler, int eventCharacter) {
  cvi::SetComTime(ComPort, kWriteTimeoutSeconds);
  cvi::SetXMode(ComPort, 0);
  cvi::SetCTSMode(ComPort, 0);
  cvi::InstallComCallback(ComPort, cvi::LWRS_RXCHAR, 0, eventCharacter, handler, nullptr);
}

int OpenFailed(const char* message) {
  cvi::MessagePopup("Error", message);
  cvi::SetWaitCursor(0);
  return -1;
}

int Browse(int panel, const char* title, int pathControl, int updateButton) {
  char chosen[1024];
  std::memset(chosen, 0, sizeof chosen);
  if (cvi::FileSelectPopup("c:/", "*.hex", "*.hex", title, kLoadButtonLabel, 0, 0, 1, 0, chosen) ==
      cvi::VAL_EXISTING_FILE_SELECTED) {
    cvi::SetCtrlVal(panel, pathControl, chosen);
    cvi::SetCtrlAttribute(panel, updateButton, cvi::ATTR_DIMMED, 0);
  }
  return 0;
}

// Dims the panel's four buttons for the length of the update and gives them back after it: the
// Update button pressed undimmed, the other one as it was, both Browse buttons undimmed.
void RunUpdate(int panel, int pathControl, int ownButton, int otherButton) {
  u8UpdateRunning = 1;
  vShowLinkControls(panelHandle);
  int otherDimmed = 0;
  cvi::GetCtrlAttribute(panel, otherButton, cvi::ATTR_DIMMED, &otherDimmed);
  for (int button : {PT_BTN_PAN_UPDATE, PT_BTN_TILT_UPDATE, PT_AUX_BUTTON_5, PT_AUX_BUTTON_2}) {
    cvi::SetCtrlAttribute(panel, button, cvi::ATTR_DIMMED, 1);
  }
  char hexPath[1024] = {};
  cvi::GetCtrlVal(panel, pathControl, hexPath);
  PT_Setting_COMPORT(1);
  RunPendingEvents();
  cvi::Delay(kAroundUpdateSeconds);
  PT_FW_Update_Proc(hexPath);
  cvi::Delay(kAroundUpdateSeconds);
  RunPendingEvents();
  PT_Setting_COMPORT(0);
  cvi::SetCtrlAttribute(panel, ownButton, cvi::ATTR_DIMMED, 0);
  cvi::SetCtrlAttribute(panel, otherButton, cvi::ATTR_DIMMED, otherDimmed);
  cvi::SetCtrlAttribute(panel, PT_AUX_BUTTON_5, cvi::ATTR_DIMMED, 0);
  cvi::SetCtrlAttribute(panel, PT_AUX_BUTTON_2, cvi::ATTR_DIMMED, 0);
  u8UpdateRunning = 0;
  vShowLinkControls(panelHandle);
}

}  // namespace

int Pan_Browse_BT_CB(int panel, int, int event, void*, int, int) {
  if (!StartsWork(event)) return 0;
  return Browse(panel, "Load Pan FW File", PT_PAN_FILE_PATH, PT_BTN_PAN_UPDATE);
}

int Tilt_Browse_BT_CB(int panel, int, int event, void*, int, int) {
  if (!StartsWork(event)) return 0;
  return Browse(panel, "Load Tilt FW File", PT_TILT_FILE_PATH, PT_BTN_TILT_UPDATE);
}

int Pan_Update_BT_CB(int panel, int, int event, void*, int, int) {
  if (StartsWork(event)) {
    RunUpdate(panel, PT_PAN_FILE_PATH, PT_BTN_PAN_UPDATE, PT_BTN_TILT_UPDATE);
  }
  return 0;
}

int Tilt_Update_BT_CB(int panel, int, int event, void*, int, int) {
  if (StartsWork(event)) {
    RunUpdate(panel, PT_TILT_FILE_PATH, PT_BTN_TILT_UPDATE, PT_BTN_PAN_UPDATE);
  }
  return 0;
}

int PT_Setting_COMPORT(int mode) {
  if (ConnectStatus == 0) return -1;
  if (mode == 1) {
    cvi::InstallComCallback(ComPort, cvi::LWRS_RXCHAR, 0, kRemoveEventCharacter, nullptr, nullptr);
    cvi::CloseCom(ComPort);
    if (cvi::OpenComConfig(ComPort, "", kLoaderBaud, 0, 8, 1, kQueueSize, kQueueSize) != 0) {
      return OpenFailed("[PT]Open ComPort  Error !!\n");
    }
    ConfigureOpenPort(PT_COMCBFunc, 0);
    return 0;
  }
  // The port is still open (or was left closed by a failed switch): opening it again changes its
  // rate in place, and the VISCA handler takes the place of the loader's.
  if (cvi::OpenComConfig(ComPort, "", s32Baudrate, 0, 8, 1, kQueueSize, kQueueSize) != 0) {
    return OpenFailed("Open ComPort  Error !!\n");
  }
  ConfigureOpenPort(COMCallbackFunction, kViscaEventCharacter);
  return 0;
}

void vUpdateProgress(int value) {
  if (value < 0) {
    cvi::SetCtrlVal(PT_PanHandle, PT_PROGRESS, 0);
    cvi::SetCtrlAttribute(PT_PanHandle, PT_IND_FAIL, cvi::ATTR_VISIBLE, 1);
  } else {
    cvi::SetCtrlVal(PT_PanHandle, PT_PROGRESS, value);
    if (value == 0) {
      cvi::SetCtrlVal(PT_PanHandle, PT_LED_DONE, 0);
      cvi::SetCtrlAttribute(PT_PanHandle, PT_IND_FAIL, cvi::ATTR_VISIBLE, 0);
    } else if (value >= kProgressScale) {
      cvi::SetCtrlVal(PT_PanHandle, PT_LED_DONE, 1);
    }
  }
  RunPendingEvents();
}

int PT_FW_Update_Proc(const char* hexPath) {
  int progress = 0;
  unsigned char block[kImageBlockSize];
  char loaderPath[1024];
  char dir[1024];

  u8UpdateFailed = 0;
  Await(u8CompString01, 1);
  vUpdateProgress(progress);

  if (cvi::ComWrtByte(ComPort, kStartByte) != 1) return Fail();
  for (int pass = 0; !Arrived(); ++pass) {
    if (LinkLost() || pass == kEchoPasses) return Fail();
    cvi::Delay(kEchoPassSeconds);
    RunPendingEvents();
  }

  progress = 5;
  vUpdateProgress(progress);

  // A folder or name that does not fit leaves the path empty, which opens nothing.
  loaderPath[0] = '\0';
  if (cvi::GetProjectDir(dir) >= 0) {
    cvi::Fmt(loaderPath, "%s//%s", dir, ts_SystemDefParamGp[PARAM_FLASH_API_FILE].cStr);
  }
  std::FILE* file = OpenRegularFile(loaderPath, "rb");
  if (file == nullptr) return Fail();
  const bool loaderSent = SendInBlocks(file, block, kLoaderBlockSize, [&] {
    vUpdateProgress(progress);
    RaiseProgress(progress, 1);
  });
  if (!loaderSent) return Fail(file);

  Await(u8CompString02, 21);
  for (int pass = 0; pass < kPromptPasses && !Arrived(); ++pass) {
    if (LinkLost()) return Fail();
    cvi::Delay(kPromptPassSeconds);
    vUpdateProgress(progress);
    RaiseProgress(progress, 1);
    if (u8UpdateFailed) return Fail();
  }
  if (!Arrived() || u8UpdateFailed) return Fail();

  cvi::Delay(kBeforeImageSeconds);

  // Text mode, as the program's platform reads it: a CR LF pair reaches the controller as a
  // single line feed.
  file = OpenRegularFile(hexPath, "r");
  if (file == nullptr) return Fail();
  const bool imageSent = SendInBlocks(file, block, kImageBlockSize, [&] {
    cvi::Delay(kAfterImageBlockSeconds);
    RaiseProgress(progress, kImageBlockProgress);
    vUpdateProgress(progress);
  });
  if (!imageSent) return Fail(file);

  Await(u8CompString03, 11);
  for (int pass = 0; !Arrived(); ++pass) {
    if (u8UpdateFailed || LinkLost() || pass == kSuccessWaitPasses) return Fail();
    RunPendingEvents();
    cvi::Delay(kSuccessPassSeconds);
  }
  if (u8UpdateFailed) return Fail();
  progress = kProgressScale;
  vUpdateProgress(progress);
  return 0;
}

void PT_COMCBFunc(int portNumber, int eventMask, void*) {
  if ((eventMask & cvi::LWRS_RXCHAR) == 0) return;
  int count = cvi::GetInQLen(portNumber);
  if (count <= 0) return;
  count = std::min(count, kChunkSize);
  std::memset(buf, 0, sizeof buf);
  const int read = cvi::ComRd(portNumber, buf, count);
  if (read < 0) {
    ShowMessage("Rs232 Get Error\n");
    return;
  }
  for (int i = 0; i < read; ++i) {
    u8RecMsgBuf[u32MsgWrIdx] = buf[i];
    if (u8VerifyChksum == 1 && RingEndsWith(pCompStr, u8CompStrSize)) u8VerifyChksum = 0;
    if (RingEndsWith(u8FailedString, u8FailedMsgSize)) u8UpdateFailed = 1;
    u32MsgWrIdx = (u32MsgWrIdx + 1) & kRingMask;
  }
  ShowMessage("%s", reinterpret_cast<const char*>(buf));
}
