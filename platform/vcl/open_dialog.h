// The open-file dialog: no place in the window, run modally on demand.
#pragma once

#include <string>

#include "platform/vcl/component.h"

namespace vcl {

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* Owner) : TComponent(Owner) {}

  // Runs the dialog, which starts at the file chosen last. True when the user chose a file, whose
  // full name FileName() then gives; false when cancelled, FileName() unchanged.
  bool Execute();

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

 private:
  std::string fileName_;
};

}  // namespace vcl
