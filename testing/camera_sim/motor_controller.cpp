/*
 * Models the pan/tilt controller's loader as a byte-driven state machine. Hear dispatches each
 * byte by stage: the start byte moves from idle to the loader stage, the loader ends by byte count
 * or after a quiet gap, and image bytes are then gathered into HEX records until the end-of-file
 * record. Every reply goes through Answer, which applies the motor faults. Delayed tasks from
 * WhenQuiet check bytes_seen_ and the stage, so a task outdated by later bytes or a stage change
 * does nothing.
 */
#include "testing/camera_sim/motor_controller.h"

#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/intel_hex.h"

namespace camera_sim {

namespace {
constexpr uint8_t kStartByte = 'a';
}  // namespace

MotorController::MotorController(PartContext& context, const CameraConfig& config)
    : context_(context), config_(config) {}

void MotorController::Say(const std::string& text) {
  context_.Record("motor sent \"" + text + "\"");
  context_.Send(Part::kMotor, {text.begin(), text.end()}, kRate);
}

// A held text replaces any held before it. The result reports only whether the stage was refused,
// so a held reply, or "Failed" beside the text, still lets the controller go on.
bool MotorController::Answer(MotorStage stage, const std::string& text,
                             const std::string& refusal) {
  const Faults& faults = context_.faults();
  const bool refused = faults.motorFailedAt == stage;
  if (refused) context_.Record("motor " + refusal + " (fault)");
  std::string said = refused ? "Failed" : text;
  if (faults.motorFailedBesideAt == stage) said += "Failed";
  if (faults.motorHeldAt == stage) {
    context_.Record("motor holds \"" + said + "\" (fault)");
    held_ = Held{stage, said};
  } else {
    Say(said);
  }
  return !refused;
}

void MotorController::FaultsChanged() {
  // held_ is cleared before Say, so a text is sent at most once even if faults change again.
  if (!held_ || context_.faults().motorHeldAt == held_->stage) return;
  const std::string text = held_->text;
  held_.reset();
  Say(text);
}

void MotorController::Fail(const std::string& why) {
  context_.Record("motor " + why);
  Say("Failed");
  Finish();
}

// A new start byte discards the loader, image and any held text from an earlier run. A refused
// echo leaves the controller idle.
void MotorController::Idle(uint8_t byte) {
  if (byte != kStartByte) return;
  loader_.clear();
  image_.clear();
  held_.reset();
  if (Answer(MotorStage::kEcho, "a", "start byte refused")) stage_ = Stage::kLoader;
}

// Each byte schedules a fresh check carrying the byte count at that moment. Only the last task,
// with no byte after it, still finds the count unchanged; for bytes 1 ms apart under a longer gap,
// the first task does nothing.
void MotorController::WhenQuiet(Stage stage, void (MotorController::*then)()) {
  const uint64_t seen = bytes_seen_;
  context_.After(config_.motorQuietGap, [this, stage, then, seen] {
    if (stage_ == stage && bytes_seen_ == seen) (this->*then)();
  });
}

void MotorController::Finish() {
  // A refusal before the image stage goes straight back to idle. After the image, kDone keeps
  // collecting trailing bytes until the line is quiet.
  if (stage_ != Stage::kImage) {
    stage_ = Stage::kIdle;
    return;
  }
  stage_ = Stage::kDone;
  WhenQuiet(Stage::kDone, &MotorController::EndDone);
}

void MotorController::Hear(uint8_t byte) {
  ++bytes_seen_;
  switch (stage_) {
    case Stage::kDone:
      image_.push_back(static_cast<char>(byte));
      WhenQuiet(Stage::kDone, &MotorController::EndDone);
      return;
    case Stage::kIdle:
      Idle(byte);
      return;
    case Stage::kLoader:
      LoaderByte(byte);
      return;
    case Stage::kImage:
      ImageByte(byte);
      return;
  }
}

void MotorController::LoaderByte(uint8_t byte) {
  loader_.push_back(byte);
  // motorLoaderBytes = 0 means no known length, so completion waits for the quiet gap; otherwise
  // the exact count completes the loader at once.
  if (config_.motorLoaderBytes == 0) {
    WhenQuiet(Stage::kLoader, &MotorController::LoaderComplete);
  } else if (loader_.size() == config_.motorLoaderBytes) {
    LoaderComplete();
  }
}

void MotorController::LoaderComplete() {
  context_.Record("motor loader received (" + std::to_string(loader_.size()) + " bytes)");
  if (!Answer(MotorStage::kPrompt, "Please apply API code", "loader refused")) {
    Finish();
    return;
  }
  stage_ = Stage::kImage;
  record_.clear();
  records_ = 0;
}

void MotorController::ImageByte(uint8_t byte) {
  image_.push_back(static_cast<char>(byte));
  // With motorLineFeedsOnly set, any CR fails the image, even one between records.
  if (byte == '\r' && config_.motorLineFeedsOnly) {
    Fail("image: CR in a line end");
    return;
  }
  const bool space = byte == '\r' || byte == '\n' || byte == ' ' || byte == '\t';
  // Whitespace between records is skipped; inside a record it means the record was cut short.
  if (record_.empty()) {
    if (space) return;
    if (byte != ':') {
      Fail("image: " + Hex(byte, 2) + " outside a record");
      return;
    }
  } else if (space) {
    Fail("image record " + std::to_string(records_ + 1) + " cut short");
    return;
  }
  record_.push_back(static_cast<char>(byte));
  // The length is known only after ":LL". For example, ":10" gives 43, so the record ends at its
  // 43rd character.
  if (record_.size() < 3) return;
  const std::size_t size = HexRecordSize(record_);
  if (size == 0) {
    Fail("image record " + std::to_string(records_ + 1) + " bad");
  } else if (record_.size() == size) {
    RecordEnded();
  }
}

void MotorController::RecordEnded() {
  ++records_;
  const HexRecord kind = CheckHexRecord(record_);
  record_.clear();
  // A bad record fails the whole image; data records are only counted. The end-of-file record
  // answers and finishes whatever Answer returns.
  if (kind == HexRecord::kBad) {
    Fail("image record " + std::to_string(records_) + " bad");
  } else if (kind == HexRecord::kEndOfFile) {
    context_.Record("motor image complete (" + std::to_string(records_) + " records)");
    Answer(MotorStage::kImage, "QLD Success", "image refused");
    Finish();
  }
}

}  // namespace camera_sim
