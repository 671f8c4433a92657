/*
 * Builds the main download window from the fixed description kWindow and fills its port list once,
 * at construction. kWindow gives each control its kind, place, size, tab order, font and starting
 * text, and names its event handlers by string. TForm creates the controls from it, and the
 * handler table in the constructor binds those strings to member functions. Controls without their
 * own FontHeight take the form's 11. Processing_States is placed inside Processing_States_Panel,
 * so its Left and Top count from the panel. The baud box starts at ItemIndex 5, which is "9600" in
 * its item list and matches its text.
 */
#include "download_tool/Orvo_DownloadAP.h"

#include "download_tool/com_port_list.h"

// The global main-window pointer starts null, and nothing in this file sets it.
TOrvo_K70DRV_DownloadAP* Orvo_K70DRV_DownloadAP = nullptr;

namespace {

using vcl::ControlKind;

// clang-format off
const vcl::FormDescription kWindow = {
    .Name = "Orvo_K70DRV_DownloadAP", .Caption = "Orvo Download Tool Ver3.00",
    .ClientWidth = 573, .ClientHeight = 312, .FontHeight = 11, .FontName = "Tahoma",
    .OnShow = "FormShow",
    .Controls = {
        {.Kind = ControlKind::CheckBox, .Name = "DSP_CheckBox", .Left = 8, .Top = 8, .Width = 177,
         .Height = 17, .Text = "Select DSP *.bin File", .TabOrder = 4, .FontHeight = 16,
         .Checked = true},
        {.Kind = ControlKind::Edit, .Name = "DSP_PATH_Edit", .Left = 8, .Top = 31, .Width = 457,
         .Height = 27, .Text = "DSP_PATH_Edit", .TabOrder = 0, .FontHeight = 16, .ReadOnly = true},
        {.Kind = ControlKind::Button, .Name = "SelectDSPFile", .Left = 481, .Top = 31, .Width = 75,
         .Height = 27, .Text = "Browse", .TabOrder = 7, .OnClick = "SelectDSPFileClick"},
        {.Kind = ControlKind::CheckBox, .Name = "CM_CheckBox", .Left = 8, .Top = 72, .Width = 169,
         .Height = 17, .Text = "Select CM *.bin File", .TabOrder = 5, .FontHeight = 16,
         .Checked = true},
        {.Kind = ControlKind::Edit, .Name = "CM_PATH_Edit", .Left = 8, .Top = 95, .Width = 457,
         .Height = 27, .Text = "CM_PATH_Edit", .TabOrder = 1, .FontHeight = 16, .ReadOnly = true},
        {.Kind = ControlKind::Button, .Name = "SelectCMFile", .Left = 479, .Top = 95, .Width = 75,
         .Height = 27, .Text = "Browse", .TabOrder = 8, .OnClick = "SelectCMFileClick"},
        {.Kind = ControlKind::CheckBox, .Name = "Motor_CheckBox", .Left = 8, .Top = 136,
         .Width = 177, .Height = 17, .Text = "Select Motor *.bin File", .TabOrder = 6,
         .FontHeight = 16, .Checked = true},
        {.Kind = ControlKind::Edit, .Name = "Motor_PATH_Edit", .Left = 8, .Top = 159, .Width = 457,
         .Height = 27, .Text = "Motor_PATH_Edit", .TabOrder = 2, .FontHeight = 16,
         .ReadOnly = true},
        {.Kind = ControlKind::Button, .Name = "SelectMotorFile", .Left = 481, .Top = 159,
         .Width = 75, .Height = 27, .Text = "Browse", .TabOrder = 9,
         .OnClick = "SelectMotorFileClick"},
        {.Kind = ControlKind::Panel, .Name = "Processing_States_Panel", .Left = 8, .Top = 212,
         .Width = 210, .Height = 70, .TabOrder = 12},
        {.Kind = ControlKind::Edit, .Name = "Processing_States", .Parent = "Processing_States_Panel",
         .Left = 11, .Top = 20, .Width = 184, .Height = 27, .Text = "Processing_States",
         .TabOrder = 0, .FontHeight = 16, .Enabled = false, .Alignment = vcl::taCenter},
        {.Kind = ControlKind::Label, .Name = "ComPort", .Left = 231, .Top = 213, .Width = 53,
         .Height = 16, .Text = "ComPort ", .FontHeight = 13},
        {.Kind = ControlKind::ComboBox, .Name = "ComPort_ComboBox", .Left = 224, .Top = 235,
         .Width = 77, .Height = 24, .Text = "Com Port", .TabOrder = 10, .FontHeight = 13},
        {.Kind = ControlKind::Label, .Name = "BaudRate", .Left = 332, .Top = 213, .Width = 67,
         .Height = 16, .Text = "Baud Rate :", .FontHeight = 13},
        {.Kind = ControlKind::ComboBox, .Name = "BaudRate_ComboBox", .Left = 324, .Top = 235,
         .Width = 85, .Height = 24, .Text = "9600", .TabOrder = 11, .FontHeight = 13,
         .Items = {"110", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
                   "57600", "115200", "230400", "460800"},
         .ItemIndex = 5},
        {.Kind = ControlKind::Button, .Name = "DownLoadAP", .Left = 427, .Top = 211, .Width = 129,
         .Height = 70, .Text = "DownLoad AP", .TabOrder = 3, .FontHeight = 16,
         .OnClick = "DownLoadAPClick"},
        {.Kind = ControlKind::OpenDialog, .Name = "OpenFile"},
    }};
// clang-format on

}  // namespace

// An event reaches its member function only if its string in this table equals the OnShow or
// OnClick name given in kWindow. The class's control pointers are found by name during member
// initialisation, which runs after TForm has made the controls, so ComPort_ComboBox is ready in
// the body. ListComPorts runs inside the constructor, so anything it throws while reading the
// serial port key leaves the constructor, and no window is built.
TOrvo_K70DRV_DownloadAP::TOrvo_K70DRV_DownloadAP(vcl::TComponent* Owner)
    : TForm(Owner, kWindow,
            vcl::Handlers<TOrvo_K70DRV_DownloadAP>{
                {"FormShow", &TOrvo_K70DRV_DownloadAP::FormShow},
                {"SelectDSPFileClick", &TOrvo_K70DRV_DownloadAP::SelectDSPFileClick},
                {"SelectCMFileClick", &TOrvo_K70DRV_DownloadAP::SelectCMFileClick},
                {"SelectMotorFileClick", &TOrvo_K70DRV_DownloadAP::SelectMotorFileClick},
                {"DownLoadAPClick", &TOrvo_K70DRV_DownloadAP::DownLoadAPClick}}) {
  // The run state has its initial values from its members' defaults.
  ListComPorts(*ComPort_ComboBox);
}
