// A small form for the library's own tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/combo_box.h"
#include "platform/vcl/form.h"
#include "platform/vcl/open_dialog.h"
#include "platform/vcl/std_controls.h"

namespace vcl {

class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* Owner);

  TCheckBox* Tick = Find<TCheckBox>("Tick");
  TEdit* PathEdit = Find<TEdit>("PathEdit");
  TButton* Go = Find<TButton>("Go");
  TPanel* StatePanel = Find<TPanel>("StatePanel");
  TEdit* State = Find<TEdit>("State");
  TLabel* BaudLabel = Find<TLabel>("BaudLabel");
  TComboBox* Port = Find<TComboBox>("Port");
  TComboBox* Baud = Find<TComboBox>("Baud");
  TOpenDialog* OpenFile = Find<TOpenDialog>("OpenFile");

  void FormShow(TObject* Sender);
  void GoClick(TObject* Sender);
  void TickClick(TObject* Sender);

  std::vector<std::string> calls;  // handler names, in order
  std::vector<TObject*> senders;   // the sender of each call
  std::function<void()> onGo;      // what GoClick does besides noting the call

 private:
  void Note(const char* handler, TObject* sender);
};

}  // namespace vcl
