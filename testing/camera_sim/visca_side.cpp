/*
 * Turns the bytes the camera hears into VISCA frames and answers. Hear collects bytes up to FF. A
 * message that reaches the DSP loader's longest packet size without an FF is taken as a block
 * packet (loader armed, no header byte) or recorded as noise, and the rest up to the next FF is
 * skipped. Message routes armed DSP traffic to the block loader and otherwise passes the frame
 * from its first header byte to Frame. Frame dispatches on address and body, moves rate_ and
 * starts the loaders. Every answer goes through Answer, which may swap in an error reply as the
 * faults say.
 */
#include "testing/camera_sim/visca_side.h"

#include <algorithm>

#include "testing/camera_sim/line.h"

namespace camera_sim {

namespace {

constexpr uint8_t kTerminator = 0xFF;
constexpr uint8_t kBroadcast = 0x88;
constexpr std::size_t kLongestFrame = 16;

// A header has high nibble 8, for example 0x81 or the broadcast 0x88.
bool IsHeader(uint8_t byte) {
  return (byte & 0xF0) == 0x80;
}

// Both length and bytes must match, so a longer body with the expected prefix does not match.
bool BodyIs(std::span<const uint8_t> body, std::initializer_list<uint8_t> expected) {
  return std::equal(body.begin(), body.end(), expected.begin(), expected.end());
}

// Version digits come one nibble per byte, each 0x00 to 0x0F.
bool AllNibbles(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b <= 0x0F; });
}

}  // namespace

ViscaSide::ViscaSide(PartContext& context, const CameraConfig& config, DspBlockLoader& dsp,
                     BootLoader& cmLoader, BootLoader& controlLoader)
    : context_(context),
      config_(config),
      dsp_(dsp),
      cm_loader_(cmLoader),
      control_loader_(controlLoader),
      rate_(config.cameraRate) {}

std::optional<uint16_t> ViscaSide::VersionWord(int index) const {
  if (index < 0 || index >= static_cast<int>(version_.size())) return std::nullopt;
  return version_[index];
}

void ViscaSide::Hear(uint8_t byte) {
  if (byte == kTerminator) {
    if (!skipping_) Message(message_);
    message_.clear();
    skipping_ = false;
    return;
  }
  if (skipping_) return;
  message_.push_back(byte);
  // The packet is handed over unterminated, marked by the false flag. skipping_ then drops the
  // rest of the message until its FF.
  if (message_.size() == DspBlockLoader::kLongestPacket) {
    if (dsp_.Armed() && !IsHeader(message_.front())) {
      dsp_.Block(message_, false);
      Answer(Part::kDspLoader, Exchange::kBlockPacket, Reply({{0x50, 0x00}}), rate_);
    } else {
      context_.Record("visca noise: " + std::to_string(message_.size()) + " bytes without FF");
    }
    message_.clear();
    skipping_ = true;
  }
}

void ViscaSide::Message(std::span<const uint8_t> message) {
  // While armed, an empty message or one not starting with a header is a block packet; it never
  // reaches Frame.
  if (dsp_.Armed() && (message.empty() || !IsHeader(message.front()))) {
    const bool accepted = dsp_.Block(message, true);
    const auto& acceptedAs = context_.faults().blockAcceptedAs;
    Answer(Part::kDspLoader, Exchange::kBlockPacket,
           accepted && acceptedAs ? *acceptedAs : Reply({{0x50, static_cast<uint8_t>(accepted)}}),
           rate_);
    return;
  }
  // Bytes before the first header are dropped. For example, 00 81 01 04 AA AA FF becomes the frame
  // 81 01 04 AA AA FF.
  auto header = std::find_if(message.begin(), message.end(), IsHeader);
  if (header == message.end()) return;
  std::vector<uint8_t> frame(header, message.end());
  frame.push_back(kTerminator);
  Frame(frame);
}

void ViscaSide::Frame(std::span<const uint8_t> frame) {
  // Address 1 gives 0x81, the first byte of kStart.
  const uint8_t own = static_cast<uint8_t>(0x80 + config_.address);
  const uint8_t header = frame.front();
  if (header != own && header != kBroadcast) {
    context_.Record("visca frame for another address: " + HexBytes({frame.begin(), frame.end()}));
    return;
  }
  // Any frame addressed to this camera ends the DSP block phase.
  dsp_.Disarm();
  // The body drops the header and FF. For example, 81 01 04 75 BB CC DD FF gives 01 04 75 BB CC
  // DD.
  const auto body = frame.subspan(1, frame.size() - 2);
  // Captured before rate_ can change. The start command's answer therefore goes out at the rate it
  // was heard at, while later bytes are heard at 115200.
  const int heardRate = rate_;
  if (frame.size() > kLongestFrame) {
    context_.Record("visca frame too long: " + HexBytes({frame.begin(), frame.end()}));
  } else if (header == kBroadcast && BodyIs(body, {0x30, 0x01})) {
    // Address 1 answers 88 30 02 FF.
    const auto w = static_cast<uint8_t>(config_.address + 1);
    rate_ = config_.cameraRate;
    context_.Record("visca address set: 88 30 " + HexBytes({w}) + " FF, now listening at " +
                    std::to_string(rate_));
    Answer(Part::kVisca, Exchange::kAddressSet, {kBroadcast, 0x30, w, kTerminator}, heardRate);
  } else if (BodyIs(body, {0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD})) {
    if (!context_.faults().noStartAnswer) {
      Answer(Part::kVisca, Exchange::kStart, Reply({{0x41}, {0x51}}), heardRate);
    }
    // The rate switches even when noStartAnswer suppresses the answer.
    rate_ = kFastRate;
    context_.Record("visca start command, now listening at " + std::to_string(rate_));
  } else if (body.size() == 4 && BodyIs(body.first(2), {0x01, 0x04}) && body[3] == 0xAB &&
             (body[2] == 0x88 || body[2] == 0x99)) {
    if (dsp_.Announce(body[2])) {
      Answer(Part::kDspLoader, Exchange::kAnnounce, Reply({{0x50, 0x01}}), heardRate);
    }
  } else if (body.size() == 9 && BodyIs(body.first(4), {0x01, 0x04, 0xAA, 0xEE}) && body[4] <= 1 &&
             AllNibbles(body.last(4))) {
    // Nibbles 01 02 03 04 give 0x1234. body[4], already checked to be 0 or 1, picks the slot in
    // version_.
    const auto n = body.last(4);
    const auto word = static_cast<uint16_t>(n[0] << 12 | n[1] << 8 | n[2] << 4 | n[3]);
    version_[body[4]] = word;
    context_.Record("visca version " + std::to_string(body[4]) + " " + Hex(word, 4));
    Answer(Part::kVisca, Exchange::kVersion, Reply({{0x41}, {0x51}}), heardRate);
  } else if (BodyIs(body, {0x01, 0x06, 0x08, 0x03})) {
    context_.Record("visca IR receiver off");
    Answer(Part::kVisca, Exchange::kIrOff, Reply({{0x41}, {0x51}}), heardRate);
  } else if (BodyIs(body, {0x01, 0x04, 0xAA, 0xAA})) {
    context_.Record("visca camera-module loader start");
    cm_loader_.Start();
  } else if (BodyIs(body, {0xAA, 0xBB, 0x00})) {
    // Taken only when heard at the camera rate, not at 115200 after the start command.
    if (SameRate(config_.cameraRate, heardRate)) {
      context_.Record("visca control-board loader start");
      control_loader_.Start();
    } else {
      context_.Record("visca control-board loader start ignored: heard at " +
                      std::to_string(heardRate) + ", not at the camera rate");
    }
  } else {
    context_.Record("visca unknown frame: " + HexBytes({frame.begin(), frame.end()}));
  }
}

// Every answer of the matching exchange is counted. The first `after` pass unchanged, then up to
// `times` become error replies, with 0 meaning no limit. With after 2 and times 1, only the third
// matching answer is replaced. FaultsChanged resets both counters.
bool ViscaSide::ErrorReplyFor(Exchange exchange) {
  const auto& fault = context_.faults().errorReplyInstead;
  if (!fault || (fault->to != Exchange::kAny && fault->to != exchange)) return false;
  if (matching_answers_++ < fault->after) return false;
  if (fault->times > 0 && error_replies_ >= fault->times) return false;
  ++error_replies_;
  return true;
}

std::vector<uint8_t> ViscaSide::Reply(std::vector<std::vector<uint8_t>> bodies) const {
  const int address = context_.faults().answerFromAddress.value_or(config_.address);
  // Address 1 gives 0x90, as in kAckCompletion's 90 41 FF 90 51 FF.
  const auto header = static_cast<uint8_t>(0x80 + 16 * address);
  std::vector<uint8_t> reply;
  for (const auto& body : bodies) {
    reply.push_back(header);
    reply.insert(reply.end(), body.begin(), body.end());
    reply.push_back(kTerminator);
  }
  return reply;
}

void ViscaSide::Answer(Part from, Exchange exchange, std::vector<uint8_t> reply, int rate) {
  if (ErrorReplyFor(exchange)) {
    const bool syntax = context_.faults().errorReplyInstead->reply == ErrorReply::kSyntax;
    // A syntax fault answers with body 60 02; the other kind answers 61 41.
    reply = Reply({syntax ? std::vector<uint8_t>{0x60, 0x02} : std::vector<uint8_t>{0x61, 0x41}});
  }
  context_.Send(from, std::move(reply), rate);
}

}  // namespace camera_sim
