/*
 * Builds a small test form from a fixed description and records each named event handler it
 * receives. The description gives the window and its controls, with positions, texts and handler
 * names. The constructor passes that description to TForm together with a table that maps those
 * names to member functions. Each handler appends its name and sender to calls and senders through
 * Note, so a test can read back which events fired and in what order. GoClick then also runs onGo
 * when it is set.
 */
#include "platform/vcl/test_form.h"

namespace vcl {
namespace {

// clang-format off
const FormDescription kTestWindow = {
    .Name = "TestForm", .Caption = "Test Tool Ver1.00", .ClientWidth = 400, .ClientHeight = 200,
    .FontHeight = 11, .OnShow = "FormShow",
    .Controls = {
        {.Kind = ControlKind::CheckBox, .Name = "Tick", .Left = 8, .Top = 8, .Width = 177,
         .Height = 17, .Text = "Select DSP *.bin File", .TabOrder = 2, .FontHeight = 16,
         .Checked = true, .OnClick = "TickClick"},
        {.Kind = ControlKind::Edit, .Name = "PathEdit", .Left = 8, .Top = 31, .Width = 300,
         .Height = 27, .Text = "PathEdit", .TabOrder = 0, .FontHeight = 16, .ReadOnly = true},
        {.Kind = ControlKind::Button, .Name = "Go", .Left = 320, .Top = 31, .Width = 75,
         .Height = 27, .Text = "Browse", .TabOrder = 1, .OnClick = "GoClick"},
        {.Kind = ControlKind::Panel, .Name = "StatePanel", .Left = 8, .Top = 100, .Width = 210,
         .Height = 70, .TabOrder = 4},
        {.Kind = ControlKind::Edit, .Name = "State", .Parent = "StatePanel", .Left = 11, .Top = 20,
         .Width = 184, .Height = 27, .Text = "State", .TabOrder = 0, .FontHeight = 16,
         .Enabled = false, .Alignment = taCenter},
        {.Kind = ControlKind::Label, .Name = "BaudLabel", .Left = 232, .Top = 100, .Width = 67,
         .Height = 16, .Text = "Baud Rate :", .FontHeight = 13},
        {.Kind = ControlKind::ComboBox, .Name = "Port", .Left = 224, .Top = 122, .Width = 77,
         .Height = 24, .Text = "Com Port", .TabOrder = 3, .FontHeight = 13},
        {.Kind = ControlKind::ComboBox, .Name = "Baud", .Left = 310, .Top = 122, .Width = 85,
         .Height = 24, .Text = "9600", .TabOrder = 5, .FontHeight = 13,
         .Items = {"2400", "4800", "9600", "115200"}, .ItemIndex = 2},
        {.Kind = ControlKind::OpenDialog, .Name = "OpenFile"},
    },
};
// clang-format on

}  // namespace

// The three names here are the handler strings that kTestWindow uses: FormShow for the window,
// GoClick for the Browse button and TickClick for the check box.
TTestForm::TTestForm(TComponent* Owner)
    : TForm(Owner, kTestWindow,
            Handlers<TTestForm>{{"FormShow", &TTestForm::FormShow},
                                {"GoClick", &TTestForm::GoClick},
                                {"TickClick", &TTestForm::TickClick}}) {}

void TTestForm::FormShow(TObject* Sender) {
  Note("FormShow", Sender);
}

void TTestForm::GoClick(TObject* Sender) {
  Note("GoClick", Sender);
  // Runs only after the call is noted, so calls already ends with GoClick when onGo looks at it.
  if (onGo) onGo();
}

void TTestForm::TickClick(TObject* Sender) {
  Note("TickClick", Sender);
}

// Keeps calls and senders the same length, with entry i of each describing the same call.
void TTestForm::Note(const char* handler, TObject* sender) {
  calls.push_back(handler);
  senders.push_back(sender);
}

}  // namespace vcl
