// The pan/tilt motor controller's text-prompt loader at 19200: "a" is echoed, the second-stage
// loader streams in, "Please apply API code", the motor image streams in as Intel HEX and is
// answered "QLD Success" at its end-of-file record or "Failed" at a bad record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/camera_sim/part_context.h"

namespace camera_sim {

struct CameraConfig;

class MotorController {
 public:
  static constexpr int kRate = 19200;

  MotorController(PartContext& context, const CameraConfig& config);

  // From the echo to the end of the image the controller holds the line.
  bool Active() const { return stage_ == Stage::kLoader || stage_ == Stage::kImage; }
  void Hear(uint8_t byte);
  // Sends a held text once the faults no longer hold its stage.
  void FaultsChanged();

  const std::vector<uint8_t>& LoaderReceived() const { return loader_; }
  const std::string& ImageReceived() const { return image_; }

 private:
  // kDone: after the image's answer, what still streams in counts as the image's until the line
  // has been quiet for the quiet gap.
  enum class Stage { kIdle, kLoader, kImage, kDone };

  void LoaderByte(uint8_t byte);
  void LoaderComplete();
  void Idle(uint8_t byte);
  void ImageByte(uint8_t byte);
  void RecordEnded();
  void Say(const std::string& text);
  // Says the text of `stage` as the faults have it: "Failed" in its place (false; the record
  // notes `refusal`), "Failed" beside it, or held back.
  bool Answer(MotorStage stage, const std::string& text, const std::string& refusal);
  void Fail(const std::string& why);
  // Runs `then` once the line has been quiet for the quiet gap, if still in `stage`.
  void WhenQuiet(Stage stage, void (MotorController::*then)());
  void EndDone() { stage_ = Stage::kIdle; }
  // After the image's answer (or a refusal before it).
  void Finish();

  PartContext& context_;
  const CameraConfig& config_;
  Stage stage_ = Stage::kIdle;
  std::vector<uint8_t> loader_;
  std::string image_;
  std::string record_;  // the record being received, from its ':'
  int records_ = 0;
  uint64_t bytes_seen_ = 0;  // tells a quiet-gap check whether bytes came since
  struct Held {
    MotorStage stage;
    std::string text;
  };
  std::optional<Held> held_;
};

}  // namespace camera_sim
