// Faults a test can put into the simulated camera with Camera::SetFaults. Every field's default
// is "no fault"; set only the ones a test needs, e.g.
//   Faults f;
//   f.loaderNakPacket = 3;                        // the third loader packet is NAKed
//   f.refuseBlock = RefuseBlock{.index = 0};      // block 0x0080 refused once
//   camera.SetFaults(f);
// Faults take effect for everything the camera hears after the call; the counters behind
// "once" and "times" start again at each call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace camera_sim {

// The parts of the camera, each listening at its own rate.
enum class Part {
  kVisca,          // VISCA side: commands, address set, version, loader starts
  kDspLoader,      // DSP block loader (announce and block packets), at the VISCA side's rate
  kCmLoader,       // camera-module board's boot loader, 115200
  kControlLoader,  // control/motor board's boot loader, 115200
  kMotor,          // pan/tilt motor controller's text-prompt loader, 19200
};
inline const std::set<Part> kEveryPart = {Part::kVisca, Part::kDspLoader, Part::kCmLoader,
                                          Part::kControlLoader, Part::kMotor};

// What a VISCA-side frame or packet was, for faults aimed at one kind of exchange.
enum class Exchange {
  kAny,
  kStart,        // 8x 01 04 75 BB CC DD FF
  kAddressSet,   // 88 30 01 FF
  kAnnounce,     // 8x 01 04 99 AB FF / 88 AB FF
  kBlockPacket,  // the nibble-coded DSP block packet
  kVersion,      // 8x 01 04 AA EE 0w n n n n FF
  kIrOff,        // 8x 01 06 08 03 FF
};

enum class ErrorReply {
  kSyntax,         // X 60 02 FF
  kNotExecutable,  // X 61 41 FF
};

struct ErrorReplyFault {
  ErrorReply reply = ErrorReply::kSyntax;
  Exchange to = Exchange::kAny;  // which answers are replaced
  int times = 0;                 // how many answers are replaced; 0: every one
  int after = 0;                 // answers of that kind sent as usual before the first replaced
};

struct StatusOverride {
  int packet = 0;         // the n-th packet a board loader takes (1 = the first after its start)
  uint8_t status = 0x44;  // the status that packet leaves, whatever the command did
};

struct RefuseBlock {
  int index = 0;        // block k, the one for device address 0x0080 + 64 k
  bool always = false;  // false: only the first `times` packets for that block are refused
  int times = 1;        // packets refused for each such block before one is taken
  int blocks = 1;       // so many blocks from block k on are refused alike
};

struct SplitReplies {
  int pieces = 2;  // every answer goes out in this many pieces (no more than it has bytes)
  std::chrono::milliseconds delay{5};  // pause between two pieces
};

// The pan/tilt controller's stages, by what it says at each: a fault aimed at a stage changes that.
enum class MotorStage {
  kEcho,    // the echo "a"
  kPrompt,  // "Please apply API code", once the second-stage loader is in
  kImage,   // "QLD Success", at the image's end record (a good image: "Failed" only by a fault)
};

struct Faults {
  // These parts take what they hear but send nothing.
  std::set<Part> silentParts;
  // The start command is taken (the VISCA side moves to 115200) but not answered.
  bool noStartAnswer = false;

  // Board loaders (both boards; each counts the packets it takes from 1 at each start of its
  // loader, dropped packets not counted). "Packet" selects the n-th, "Every" every k-th.
  // NAK: the packet is answered 00 33 and not carried out, as for a bad checksum.
  int loaderNakPacket = 0;
  int loaderNakEvery = 0;
  int loaderNakFrom = 0;  // every packet from the n-th on
  // Bad checksum: the status packet answering that GET_STATUS carries a checksum other than its
  // status byte (no effect on other commands).
  int loaderBadChecksumPacket = 0;
  int loaderBadChecksumEvery = 0;
  // Silent: the packet is carried out but its answer (ACK, status packet) is lost.
  int loaderSilentPacket = 0;
  int loaderSilentEvery = 0;
  std::optional<StatusOverride> statusOverride;
  // Every SEND_DATA leaves this status, its data still written.
  std::optional<uint8_t> sendDataStatus;
  // Erase time after DOWNLOAD and programming time per SEND_DATA, in place of the configured.
  std::optional<std::chrono::milliseconds> eraseTime;
  std::optional<std::chrono::milliseconds> programTime;

  // VISCA side and DSP loader.
  std::optional<ErrorReplyFault> errorReplyInstead;
  // Answers carry the header of this address (0x80 + 16 x address) in place of the camera's.
  std::optional<int> answerFromAddress;
  std::optional<RefuseBlock> refuseBlock;
  // A block packet the loader took is answered with these bytes in place of X 50 01 FF (the
  // announce and a refused block are answered as usual); the block is written all the same.
  std::optional<std::vector<uint8_t>> blockAcceptedAs;

  // Every part's answers.
  std::optional<SplitReplies> splitReplies;
  std::vector<uint8_t> noiseBeforeReply;  // sent just before each answer, at its rate

  // The pan/tilt controller: "Failed" in place of the text of that stage, after which it gives up
  // the update.
  std::optional<MotorStage> motorFailedAt;
  // The text of that stage followed at once by "Failed", in one piece; the controller then goes on
  // as after the text alone.
  std::optional<MotorStage> motorFailedBesideAt;
  // What the controller says at that stage (its text, or "Failed" from the faults above) comes
  // late: it is held back until faults are set that no longer hold that stage, and sent then. A
  // test lets it come at the moment it chooses.
  std::optional<MotorStage> motorHeldAt;

  // The device goes away once this many bytes from the program have reached the camera: the
  // pty transport closes its master, the in-process device fails every call from then on.
  std::optional<std::size_t> vanishAfterBytes;
  // The camera stops reading once this many bytes from the program have reached it, as a device
  // that hangs: whatever the program writes after them stays in the line until faults are set
  // anew, and a write that fills the line's buffers waits (pty transport only).
  std::optional<std::size_t> stopReadingAfterBytes;
};

}  // namespace camera_sim
