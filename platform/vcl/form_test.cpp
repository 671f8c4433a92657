/*
 * Checks that TForm builds the window described for TTestForm and wires it to that form's
 * handlers. The FormTest fixture supplies a fresh form per test and a hook that records every
 * message box. The tests cover window geometry, control placement (including a control inside a
 * panel), texts, focus order, combo boxes, events, exceptions raised by handlers and the open
 * dialog. The FaultyDescription suite builds bare forms from broken descriptions and expects the
 * constructor to throw with a specific message.
 */
#include "platform/vcl/form.h"

// GoogleTest comes before FLTK's headers, which may define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
// clang-format on

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"
#include "platform/vcl/application.h"
#include "platform/vcl/combo_widget.h"
#include "platform/vcl/test_form.h"

namespace vcl {
namespace {

class FormTest : public ::testing::Test {
 protected:
  // Application->Initialize runs before each form is built. The message box hook is installed
  // before construction, so any box shown while the form is being built is also recorded.
  void SetUp() override {
    Application->Initialize();
    gui::SetMessageBoxHook([this](const gui::MessageBoxRequest& r) { boxes_.push_back(r); });
    form_ = std::make_unique<TTestForm>(nullptr);
  }
  void TearDown() override {
    // Both hooks are cleared because the message box hook captures `this`. A hook left behind
    // would push into the vector of a fixture that has already been destroyed.
    gui::SetMessageBoxHook(nullptr);
    gui::SetFileChooserHook(nullptr);
  }

  // Every message box requested through the hook, in order. Handler exceptions are checked through
  // this vector.
  std::vector<gui::MessageBoxRequest> boxes_;
  // The form under test has no owner, so the fixture destroys it.
  std::unique_ptr<TTestForm> form_;
};

TEST_F(FormTest, WindowIsTheDescribedFixedDialog) {
  EXPECT_EQ(form_->Name(), "TestForm");
  EXPECT_EQ(form_->Caption(), "Test Tool Ver1.00");
  EXPECT_STREQ(form_->Window()->label(), "Test Tool Ver1.00");
  EXPECT_EQ(form_->ClientWidth(), 400);
  EXPECT_EQ(form_->ClientHeight(), 200);
  EXPECT_EQ(form_->FontHeight(), 11);
  // The window has no resizable widget, which is how the fixed dialog border shows up in FLTK.
  EXPECT_EQ(form_->Window()->resizable(), nullptr);
  // Building the form does not show it; Show must be called explicitly.
  EXPECT_FALSE(form_->Visible());
}

// One expected row of geometry, font height and tab order. Left and Top are relative to the
// parent, so State's 11,20 are measured from the corner of StatePanel.
struct Placement {
  const char* name;
  int left, top, width, height;
  int fontHeight;
  int tabOrder;
  // Prints only the control name, so failure output stays short.
  friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
};

class FormControls : public FormTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(FormControls, StandWhereTheDescriptionPutsThem) {
  // FindComponent looks the control up by its name string. A name that is missing or does not
  // belong to a TControl yields null, and the assertion stops the test before any dereference.
  auto* control = dynamic_cast<TControl*>(form_->FindComponent(GetParam().name));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Left(), GetParam().left);
  EXPECT_EQ(control->Top(), GetParam().top);
  EXPECT_EQ(control->Width(), GetParam().width);
  EXPECT_EQ(control->Height(), GetParam().height);
  EXPECT_EQ(control->FontHeight(), GetParam().fontHeight);
  EXPECT_EQ(control->TabOrder(), GetParam().tabOrder);
}

// A font height of 0 in a description means "use the parent's font". Go expects 11, the form's own
// height. BaudLabel's -1 is the "no tab stop" default. The name generator turns each control's
// name into the test name.
INSTANTIATE_TEST_SUITE_P(Rows, FormControls,
                         ::testing::Values(Placement{"Tick", 8, 8, 177, 17, 16, 2},
                                           Placement{"PathEdit", 8, 31, 300, 27, 16, 0},
                                           Placement{"Go", 320, 31, 75, 27, 11, 1},
                                           Placement{"StatePanel", 8, 100, 210, 70, 11, 4},
                                           Placement{"State", 11, 20, 184, 27, 16, 0},
                                           Placement{"BaudLabel", 232, 100, 67, 16, 13, -1},
                                           Placement{"Port", 224, 122, 77, 24, 13, 3},
                                           Placement{"Baud", 310, 122, 85, 24, 13, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ControlInAPanelIsPlacedFromThePanelsCorner) {
  // The FLTK widget's x and y are window coordinates. State's are therefore the panel's offset
  // plus its own: 8+11=19 and 100+20=120.
  EXPECT_EQ(form_->State->Widget()->x(), 8 + 11);
  EXPECT_EQ(form_->State->Widget()->y(), 100 + 20);
  // A control whose Parent names a panel becomes a child of the panel's widget, not of the window.
  EXPECT_EQ(form_->State->Widget()->parent(), form_->StatePanel->Widget());
}

TEST_F(FormTest, ControlsShowTheirTextsTicksAndSettings) {
  EXPECT_EQ(form_->Tick->Caption(), "Select DSP *.bin File");
  EXPECT_TRUE(form_->Tick->Checked());
  EXPECT_EQ(form_->Tick->Widget()->labelsize(), 16);

  // PathEdit's starting text is expected to be its own name. It is read-only but still enabled.
  EXPECT_EQ(form_->PathEdit->Text(), "PathEdit");
  EXPECT_TRUE(form_->PathEdit->ReadOnly());
  auto* path = dynamic_cast<Fl_Input*>(form_->PathEdit->Widget());
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->readonly());
  EXPECT_EQ(path->textsize(), 16);
  EXPECT_TRUE(form_->PathEdit->Enabled());

  EXPECT_EQ(form_->Go->Caption(), "Browse");
  EXPECT_EQ(form_->Go->Widget()->labelsize(), 11);
  EXPECT_EQ(form_->BaudLabel->Caption(), "Baud Rate :");
  // A panel's caption is expected to be empty.
  EXPECT_EQ(form_->StatePanel->Caption(), "");
}

TEST_F(FormTest, CentredDisabledEditIsADisplayField) {
  EXPECT_EQ(form_->State->Text(), "State");
  EXPECT_FALSE(form_->State->Enabled());
  EXPECT_EQ(form_->State->Alignment(), taCenter);
  Fl_Widget* field = form_->State->Widget();
  // A centred edit is built as an Fl_Box, not an Fl_Input, so it cannot take typed input.
  EXPECT_EQ(dynamic_cast<Fl_Input*>(field), nullptr);
  EXPECT_NE(dynamic_cast<Fl_Box*>(field), nullptr);
  // With both the left and right bits cleared and only the inside bit set, the label is drawn
  // centred inside the box.
  EXPECT_EQ(field->align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT | FL_ALIGN_INSIDE), FL_ALIGN_INSIDE);
  EXPECT_EQ(field->labelsize(), 16);
  EXPECT_FALSE(field->active());

  // SetText must update both the stored text and the box's label.
  form_->State->SetText("42 %");
  EXPECT_EQ(form_->State->Text(), "42 %");
  EXPECT_STREQ(field->label(), "42 %");
  // '@' is a character FLTK labels treat as the start of a symbol. Text() must still return the
  // string exactly as it was set.
  form_->State->SetText("a@b");
  EXPECT_EQ(form_->State->Text(), "a@b");
}

// The window's children must follow TabOrder: 0 to 5 first, then BaudLabel (-1) last. State
// (TabOrder 0) is a child of StatePanel, so it does not appear here.
TEST_F(FormTest, FocusMovesInTabOrder) {
  Fl_Group* window = form_->Window();
  const std::vector<Fl_Widget*> expected = {form_->PathEdit->Widget(),   form_->Go->Widget(),
                                            form_->Tick->Widget(),       form_->Port->Widget(),
                                            form_->StatePanel->Widget(), form_->Baud->Widget(),
                                            form_->BaudLabel->Widget()};
  // Exactly seven children are expected, so the open dialog adds no widget to the window.
  ASSERT_EQ(window->children(), static_cast<int>(expected.size()));
  for (int i = 0; i < window->children(); ++i) EXPECT_EQ(window->child(i), expected[i]) << i;
}

// SetEnabled must reach the FLTK widget's active state in both directions.
TEST_F(FormTest, EnabledStateFollowsTheControl) {
  form_->Go->SetEnabled(false);
  EXPECT_FALSE(form_->Go->Enabled());
  EXPECT_FALSE(form_->Go->Widget()->active());
  form_->Go->SetEnabled(true);
  EXPECT_TRUE(form_->Go->Widget()->active());
}

TEST_F(FormTest, ComboBoxStartsWithItsItemsSelectionAndText) {
  TComboBox* baud = form_->Baud;
  ASSERT_EQ(baud->Items()->Count(), 4);
  EXPECT_EQ((*baud->Items())[3], "115200");
  // Starting with ItemIndex 2 makes the text that item, "9600", rather than the row's own text.
  EXPECT_EQ(baud->ItemIndex(), 2);
  EXPECT_EQ(baud->Text(), "9600");
  EXPECT_EQ(static_cast<ComboWidget*>(baud->Widget())->Input()->textsize(), 13);

  // Port has no items and ItemIndex -1, so it keeps the text given in its row.
  EXPECT_EQ(form_->Port->Items()->Count(), 0);
  EXPECT_EQ(form_->Port->ItemIndex(), -1);
  EXPECT_EQ(form_->Port->Text(), "Com Port");
}

TEST_F(FormTest, ComboBoxSelectionTextAndList) {
  TComboBox* port = form_->Port;
  port->Items()->Add("3");
  port->Items()->Add("12");
  port->SetItemIndex(0);
  EXPECT_EQ(port->Text(), "3");
  EXPECT_EQ(port->ItemIndex(), 0);

  // The user types another number.
  port->SetText("7");
  // Typing a text that is not selected from the list clears the selection to -1, even though items
  // exist.
  EXPECT_EQ(port->Text(), "7");
  EXPECT_EQ(port->ItemIndex(), -1);

  // An out-of-range index, such as 5 with only 2 items, leaves no selection and an empty text.
  port->SetItemIndex(5);
  EXPECT_EQ(port->ItemIndex(), -1);
  EXPECT_EQ(port->Text(), "");
}

// Running a widget's callback must call the handler named in OnClick, in call order, with the
// control as the sender.
TEST_F(FormTest, EventsRunTheBoundHandlersWithTheirSender) {
  form_->Go->Widget()->do_callback();
  form_->Tick->Widget()->do_callback();
  EXPECT_EQ(form_->calls, (std::vector<std::string>{"GoClick", "TickClick"}));
  EXPECT_EQ(form_->senders, (std::vector<TObject*>{form_->Go, form_->Tick}));
}

TEST_F(FormTest, ShowEventRunsWhenTheWindowIsShown) {
  form_->Show();
  // A second Show on a form that is already visible must not run OnShow again, so only one call is
  // expected. The sender is the form itself.
  form_->Show();
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(form_->calls, std::vector<std::string>{"FormShow"});
  EXPECT_EQ(form_->senders, std::vector<TObject*>{form_.get()});
}

TEST_F(FormTest, FormThatIsNotTheMainFormHidesOnClose) {
  form_->Show();
  // Calling the window's own callback stands in for the close box. A form that is not the main
  // form is hidden rather than destroyed.
  form_->Window()->do_callback();  // the close box
  EXPECT_FALSE(form_->Visible());
}

// One handler exception case: the exception to throw, and the text the message box must show.
struct Thrown {
  const char* what;
  std::function<void()> raise;
  const char* shown;
  friend void PrintTo(const Thrown& c, std::ostream* os) { *os << c.what; }
};

class FormHandlerThrows : public FormTest, public ::testing::WithParamInterface<Thrown> {};

// onGo replaces what GoClick does for this case. Exactly one message box is expected, titled with
// Application->Title().
TEST_P(FormHandlerThrows, AndTheExceptionDisplayShowsItsText) {
  form_->onGo = GetParam().raise;
  form_->Go->Widget()->do_callback();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, GetParam().shown);
  EXPECT_EQ(boxes_[0].title, Application->Title());
}

// The cases cover two exception types, a std::exception and a thrown int. The last one carries no
// message, so the box text is expected to be empty.
INSTANTIATE_TEST_SUITE_P(
    Throws, FormHandlerThrows,
    ::testing::Values(
        Thrown{"IniError",
               [] { throw EIniFileException("Unable to write to /opt/orvo/SavePath/Save.ini"); },
               "Unable to write to /opt/orvo/SavePath/Save.ini"},
        Thrown{"ConvertError",
               [] { throw EConvertError("'Com Port' is not a valid integer value"); },
               "'Com Port' is not a valid integer value"},
        Thrown{"StdException", [] { throw std::runtime_error("out of memory"); }, "out of memory"},
        Thrown{"NoException", [] { throw 42; }, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The hook stands in for the file chooser. It returns a file name, or nullopt for a cancelled
// dialog.
TEST_F(FormTest, OpenDialogKeepsTheFileChosenLast) {
  std::optional<std::string> answer = "/images/dsp v3.bin";
  std::vector<gui::FileChooserRequest> asked;
  gui::SetFileChooserHook([&](const gui::FileChooserRequest& r) {
    asked.push_back(r);
    return answer;
  });
  TOpenDialog* dialog = form_->OpenFile;
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName(), "/images/dsp v3.bin");

  // A cancelled Execute returns false and keeps the file name chosen earlier.
  answer.reset();  // cancelled
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName(), "/images/dsp v3.bin");

  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, "");
  EXPECT_EQ(asked[0].pattern, "");
  EXPECT_EQ(asked[0].startName, "");
  // The second request starts from the file chosen last, while the first one started with empty
  // title, pattern and start name.
  EXPECT_EQ(asked[1].startName, "/images/dsp v3.bin");
}

// A minimal form whose handler table has one entry, "Known". It lets a description refer to a real
// handler so that other faults can be tested on their own.
class TPlainForm : public TForm {
 public:
  TPlainForm(TComponent* Owner, const FormDescription& description)
      : TForm(Owner, description, Handlers<TPlainForm>{{"Known", &TPlainForm::Known}}) {}
  void Known(TObject*) {}
};

// One broken description and the exception message the constructor must raise.
struct Fault {
  const char* what;
  FormDescription description;
  const char* message;
  friend void PrintTo(const Fault& c, std::ostream* os) { *os << c.what; }
};

// Uses no FormTest fixture, so no message box hook is installed and Application->Initialize is not
// called.
class FaultyDescription : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultyDescription, IsRefusedWhenTheFormIsBuilt) {
  try {
    TPlainForm form(nullptr, GetParam().description);
    // Reaching this line means construction did not throw, so the case fails.
    FAIL() << "built";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, GetParam().message);
  }
}

// A parent that names a button is reported with the same message as a missing parent. "B" and "b"
// count as the same name. A click handler is refused on a label even though the handler named,
// "Known", exists.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, FaultyDescription,
    ::testing::Values(
        Fault{"UnknownHandler",
              {.Name = "F", .OnShow = "Missing"},
              "Handler 'Missing' of form 'F' not found"},
        Fault{"UnknownParent",
              {.Name = "F",
               .Controls = {{.Kind = ControlKind::Label, .Name = "L", .Parent = "Nowhere"}}},
              "Parent 'Nowhere' of 'L' not found"},
        Fault{"ParentNoPanel",
              {.Name = "F",
               .Controls = {{.Kind = ControlKind::Button, .Name = "B"},
                            {.Kind = ControlKind::Label, .Name = "L", .Parent = "B"}}},
              "Parent 'B' of 'L' not found"},
        Fault{"NameTwice",
              {.Name = "F",
               .Controls = {{.Kind = ControlKind::Button, .Name = "B"},
                            {.Kind = ControlKind::Label, .Name = "b"}}},
              "Control 'b' named twice"},
        Fault{"ClickOnALabel",
              {.Name = "F",
               .Controls = {{.Kind = ControlKind::Label, .Name = "L", .OnClick = "Known"}}},
              "Control 'L' has no click event"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vcl
