// The serial link and the VISCA channel: the connect toggle, the two senders, the receive ring
// with its reply flags, and the address discovery.
#include <algorithm>

#include "camera_link/visca.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"

int ComPort = 0;
int s32Baudrate = 0;
int ConnectStatus = 0;
int s32MachineID = 1;
int vsk3_success = 0;
int cmd_complete = 0;
unsigned char u8VSK3_RecMsg[kViscaRingSize] = {};
unsigned int u32RecMsg_W_Idx = 0;
unsigned int u32RecMsg_R_Idx = 0;

namespace {

constexpr unsigned kRingMask = kViscaRingSize - 1;
constexpr unsigned kReplyLookBack = 3;  // a reply is judged by the three bytes before its end
constexpr unsigned kLongestRead = kViscaRingSize - kReplyLookBack;
constexpr int kQueueSize = 1024;
constexpr double kWriteTimeoutSeconds = 1.0;
// The event characters of the two InstallComCallback calls; the engine does not use them.
constexpr int kConnectEventCharacter = 0xFF;
constexpr int kDisconnectEventCharacter = 13;

void OpenLink(int panel) {
  if (cvi::OpenComConfig(ComPort, "", s32Baudrate, 0, 8, 1, kQueueSize, kQueueSize) != 0) {
    cvi::MessagePopup("Error", "Open ComPort  Error !!\n");
    cvi::SetWaitCursor(0);
    cvi::SetCtrlAttribute(panel, MAIN_TOGGLE_CONNECT, cvi::ATTR_CTRL_VAL, 0);
    vShowLinkControls(panel);
    return;
  }
  cvi::SetComTime(ComPort, kWriteTimeoutSeconds);
  cvi::SetXMode(ComPort, 0);
  cvi::SetCTSMode(ComPort, 0);
  cvi::InstallComCallback(ComPort, cvi::LWRS_RXCHAR, 0, kConnectEventCharacter, COMCallbackFunction,
                          nullptr);
  ConnectStatus = 1;
  vShowLinkControls(panel);
}

void CloseLink(int panel) {
  if (ConnectStatus == 0) return;
  ConnectStatus = 0;
  cvi::GetCtrlVal(panel, MAIN_RING_COMPORT, &ComPort);
  cvi::InstallComCallback(ComPort, cvi::LWRS_RXCHAR, 0, kDisconnectEventCharacter, nullptr,
                          nullptr);
  cvi::CloseCom(ComPort);
  vShowLinkControls(panel);
}

unsigned char RingByteBefore(unsigned index, unsigned places) {
  return u8VSK3_RecMsg[(index - places) & kRingMask];
}

// The reply whose terminator is at `end`, by the three bytes before it: the first rule that
// holds decides.
void ClassifyReply(unsigned end) {
  const int b1 = RingByteBefore(end, 1);
  const int b2 = RingByteBefore(end, 2);
  const int b3 = RingByteBefore(end, 3);
  const int header = kViscaHeaderBase + 16 * s32MachineID;  // no byte equals it above address 7
  if (b2 == kViscaCompletionNibble && b3 == header) {
    if (b1 == kDspBlockAccepted) vsk3_success = 1;  // a refused block sets nothing
  } else if (b1 == kViscaAckSocket1 || b1 == kViscaAckSocket2) {
    // an acknowledge: no wait uses it
  } else if (b1 == kViscaCompletionSocket1 || b1 == kViscaCompletionSocket2) {
    cmd_complete = 1;
  } else if (b3 == kViscaAddressSetReplyHeader || b2 == kViscaAddressSetCode) {
    s32MachineID = b1 - 1;
    vsk3_success = 1;
  }
}

// Flushes both queues, then writes; false when fewer than `count` bytes were accepted.
bool WriteAfterFlush(const uint8_t* bytes, int count) {
  cvi::FlushInQ(ComPort);
  cvi::FlushOutQ(ComPort);
  return cvi::ComWrt(ComPort, bytes, count) >= count;
}

void SendFrame(const tsCmdPacket& cmd, const ViscaCategoryPair& pair) {
  const ViscaFrame frame = BuildViscaFrame(cmd, pair);
  if (!WriteAfterFlush(frame.data(), ViscaFrameLength(cmd))) {
    ShowMessage("Commend Transmit Error\n");
  }
}

}  // namespace

int Connect(int panel, int, int event, void*, int, int) {
  if (event != cvi::EVENT_COMMIT) return 0;
  int connect = 0;
  cvi::GetCtrlVal(panel, MAIN_TOGGLE_CONNECT, &connect);
  cvi::GetCtrlVal(panel, MAIN_RING_COMPORT, &ComPort);
  cvi::GetCtrlVal(panel, MAIN_RING_BAUD, &s32Baudrate);
  if (connect) {
    OpenLink(panel);
  } else {
    CloseLink(panel);
  }
  return 0;
}

void COMCallbackFunction(int portNumber, int eventMask, void*) {
  if ((eventMask & cvi::LWRS_RXCHAR) == 0) return;
  int count = cvi::GetInQLen(portNumber);
  if (count <= 0) return;
  // A read stops at the ring's end, and takes at most the ring less the bytes a reply looks back
  // on: a longer read would put its own later bytes where the earlier bytes of a reply ending
  // near its start lay (and the whole ring would bring the write index back onto the scan index,
  // leaving every byte read unexamined).
  const unsigned room = std::min(kViscaRingSize - u32RecMsg_W_Idx, kLongestRead);
  if (static_cast<unsigned>(count) > room) count = static_cast<int>(room);
  const int read = cvi::ComRd(portNumber, u8VSK3_RecMsg + u32RecMsg_W_Idx, count);
  if (read < 0) {
    ShowMessage("Rs232 Get Error\n");
    return;
  }
  u32RecMsg_W_Idx = (u32RecMsg_W_Idx + static_cast<unsigned>(read)) & kRingMask;
  while (u32RecMsg_R_Idx != u32RecMsg_W_Idx) {
    if (u8VSK3_RecMsg[u32RecMsg_R_Idx] == kViscaTerminator) ClassifyReply(u32RecMsg_R_Idx);
    u32RecMsg_R_Idx = (u32RecMsg_R_Idx + 1) & kRingMask;
  }
}

void SetCommand(tsCmdPacket cmd) {
  SendFrame(cmd, kViscaCommandCategory);
}

void SetIRcmd(const tsCmdPacket* cmd) {
  SendFrame(*cmd, kViscaIrCategory);
}

bool WaitForFlag(const int& flag, int& passes) {
  while (passes < kReplyWaitPasses) {
    if (flag != 0) return true;
    cvi::ProcessSystemEvents();
    ++passes;
  }
  return false;
}

int ChkMachineID() {
  vsk3_success = 0;
  int result = -1;
  if (!WriteAfterFlush(kViscaAddressSetBroadcast.data(),
                       static_cast<int>(kViscaAddressSetBroadcast.size()))) {
    ShowMessage("Commend Transmit Error\n");
  } else if (int passes = 0; WaitForFlag(vsk3_success, passes)) {
    result = 0;
  }
  return s32MachineID >= 1 && s32MachineID <= 7 ? result : -1;
}
