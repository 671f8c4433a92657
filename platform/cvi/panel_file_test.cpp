#include "platform/cvi/panel_file.h"

#include <gtest/gtest.h>

#include <string>

namespace cvi {
namespace {

constexpr const char* kGoodFile = R"(# Two panels.
panel 2 MAIN_PANEL
  title "Orvo \"DSP\" FW Download"   # quotes inside a text
  size 600 320
  position 40 60

control 2 MAIN_AUX_BUTTON button
  position 20 270
  size 140 30
  label "Pan/Tilt Update..."
  callback PT_UI_BT_CB
  dimmed yes
control 8 MAIN_RING_BAUD selector
  position 20 40
  size 120 25
  label "Baud Rate"
  item "9600" 9600
  item "115200" 115200
  value 115200
control 5 MAIN_LED_BUSY led
  position 300 40
  size 20 20
  label "Busy"
  color yellow
control 3 MAIN_FILE_PATH textdisplay
  position 20 100
  size 400 25
  value "C:\\images"
control 9 OTHER_TOGGLE toggle
  position 1 1
  size 1 1
  onlabel "Disconnect"
panel 3 PT_PANEL
  title "Pan/Tilt"
  size 300 200
  callback PT_PNL_CB
  note 10 170 280 20 "Close to go \"back\""
control 10 PT_PROGRESS numeric
  position 10 10
  size 200 20
  range 10 360
control 8 PT_IND_FAIL indicator
  position 10 40
  size 80 20
  label "FAILED"
  visible no
control 2 DEBUG_TEXTBOX textbox
  position 0 0
  size 100 100
)";

// The good file with one control number used twice in different panels: allowed.
TEST(PanelFile, ReadsPanelsAndControlsWithTheirSettings) {
  auto parsed = ParsePanelFile(kGoodFile);
  // On failure, prints the parse error's line and message.
  ASSERT_TRUE(std::holds_alternative<PanelFile>(parsed))
      << std::get<PanelFileError>(parsed).line << ": " << std::get<PanelFileError>(parsed).message;
  const PanelFile& file = std::get<PanelFile>(parsed);
  ASSERT_EQ(file.panels.size(), 2u);

  const PanelSpec& main = file.panels[0];
  EXPECT_EQ(main.number, 2);
  EXPECT_EQ(main.constant, "MAIN_PANEL");
  // The file's escaped quotes around DSP become plain quotes.
  EXPECT_EQ(main.title, "Orvo \"DSP\" FW Download");
  EXPECT_EQ(main.width, 600);
  EXPECT_EQ(main.height, 320);
  // left and top are std::optional<int>; comparing them with plain ints goes through
  // std::optional's operator==.
  EXPECT_EQ(main.left, 40);
  EXPECT_EQ(main.top, 60);
  EXPECT_EQ(main.callback, "");
  // The controls are kept in file order, not sorted by number: 2, 8, 5, 3, 9.
  ASSERT_EQ(main.controls.size(), 5u);

  const ControlSpec& button = main.controls[0];
  EXPECT_EQ(button.line, 7);
  EXPECT_EQ(button.number, 2);
  EXPECT_EQ(button.constant, "MAIN_AUX_BUTTON");
  EXPECT_EQ(button.kind, ControlKind::kButton);
  EXPECT_EQ(button.left, 20);
  EXPECT_EQ(button.top, 270);
  EXPECT_EQ(button.width, 140);
  EXPECT_EQ(button.height, 30);
  EXPECT_EQ(button.label, "Pan/Tilt Update...");
  EXPECT_EQ(button.callback, "PT_UI_BT_CB");
  EXPECT_EQ(button.callbackLine, 11);
  EXPECT_TRUE(button.dimmed);
  EXPECT_TRUE(button.visible);

  const ControlSpec& baud = main.controls[1];
  EXPECT_EQ(baud.kind, ControlKind::kSelector);
  ASSERT_EQ(baud.items.size(), 2u);
  EXPECT_EQ(baud.items[0].label, "9600");
  EXPECT_EQ(baud.items[0].value, 9600);
  EXPECT_EQ(baud.items[1].value, 115200);
  // The value line chose the second item over the default first one.
  EXPECT_EQ(std::get<int>(baud.value), 115200);
  EXPECT_FALSE(baud.dimmed);

  EXPECT_EQ(main.controls[2].kind, ControlKind::kLed);
  EXPECT_EQ(main.controls[2].color, Color::kYellow);
  // An LED without a value line keeps the variant's default int 0.
  EXPECT_EQ(std::get<int>(main.controls[2].value), 0);
  EXPECT_EQ(main.controls[3].kind, ControlKind::kTextDisplay);
  // The file's doubled backslash is unescaped to one, which is also what this C++ literal holds.
  EXPECT_EQ(std::get<std::string>(main.controls[3].value), "C:\\images");
  EXPECT_EQ(main.controls[4].kind, ControlKind::kToggle);
  // onLabel is stored apart from label: an empty label stays empty rather than taking the onlabel
  // text.
  EXPECT_EQ(main.controls[4].label, "");
  EXPECT_EQ(main.controls[4].onLabel, "Disconnect");
  EXPECT_EQ(button.onLabel, "");
  EXPECT_FALSE(main.note.has_value());

  const PanelSpec& pt = file.panels[1];
  EXPECT_EQ(pt.callback, "PT_PNL_CB");
  // Without a position line, left stays empty, which means centred on the screen.
  EXPECT_FALSE(pt.left.has_value());
  ASSERT_TRUE(pt.note.has_value());
  EXPECT_EQ(pt.note->left, 10);
  EXPECT_EQ(pt.note->top, 170);
  EXPECT_EQ(pt.note->width, 280);
  EXPECT_EQ(pt.note->height, 20);
  EXPECT_EQ(pt.note->text, "Close to go \"back\"");
  ASSERT_EQ(pt.controls.size(), 3u);
  EXPECT_EQ(pt.controls[0].kind, ControlKind::kNumeric);
  EXPECT_EQ(pt.controls[0].minimum, 10);
  EXPECT_EQ(pt.controls[0].maximum, 360);
  EXPECT_EQ(std::get<int>(pt.controls[0].value), 10);  // 0 taken into the range
  EXPECT_EQ(pt.controls[1].kind, ControlKind::kIndicator);
  // An indicator defaults to red, where other kinds keep green.
  EXPECT_EQ(pt.controls[1].color, Color::kRed);
  EXPECT_FALSE(pt.controls[1].visible);
  EXPECT_EQ(pt.controls[2].kind, ControlKind::kTextBox);
  // A text kind without a value line holds an empty string, set when its control line is read.
  EXPECT_EQ(std::get<std::string>(pt.controls[2].value), "");
}

TEST(PanelFile, DefaultsOfASelectorAndAPanelPosition) {
  // Shows that an empty title text is accepted and that position center leaves the position empty.
  // The selector has no value line, so it takes its first item, 7, rather than the lower value 3.
  auto parsed = ParsePanelFile(
      "panel 1 P\n title \"\"\n size 10 10\n position center\n"
      "control 1 S selector\n position 0 0\n size 5 5\n item \"a\" 7\n item \"b\" 3\n");
  ASSERT_TRUE(std::holds_alternative<PanelFile>(parsed));
  const PanelSpec& panel = std::get<PanelFile>(parsed).panels[0];
  EXPECT_FALSE(panel.left.has_value());
  EXPECT_EQ(std::get<int>(panel.controls[0].value), 7);  // the first item's
}

TEST(PanelFile, AnEmptyFileHasNoPanels) {
  // The NUL case shows that a NUL byte is accepted inside a comment, since Tokenize stops at '#'
  // before checking characters.
  const std::string nul(1, '\0');
  for (const std::string& text :
       {std::string(), std::string("\n\n"), std::string("# nothing but a comment\n   \n"),
        "# a NUL byte " + nul + " in a comment\n"}) {
    auto parsed = ParsePanelFile(text);
    // Prints the failing input.
    ASSERT_TRUE(std::holds_alternative<PanelFile>(parsed)) << text;
    EXPECT_TRUE(std::get<PanelFile>(parsed).panels.empty());
  }
}

// name becomes the test's name through the generator at the end of the table, so each name must be
// unique and fit a test name; PrintTo shows it in failure output. line and message are the exact
// expected PanelFileError.
struct BrokenFile {
  const char* name;
  std::string text;
  int line;
  const char* message;
  friend void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }
};

const std::string kPanel = "panel 1 P\n  title \"T\"\n  size 100 100\n";  // lines 1 to 3
const std::string kButton = "control 1 B button\n  position 1 1\n  size 5 5\n";

class BrokenPanelFile : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenPanelFile, NamesTheLineAndTheFault) {
  auto parsed = ParsePanelFile(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<PanelFileError>(parsed));
  const PanelFileError& error = std::get<PanelFileError>(parsed);
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_EQ(error.message, GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BrokenPanelFile, ::testing::Values(
    BrokenFile{"UnknownKind", kPanel + "control 4 X slider\n", 4,
               "unknown control kind \"slider\""},
    BrokenFile{"UnknownControlSetting", kPanel + kButton + "  colour red\n", 7,
               "\"colour\" is not a control setting"},
    BrokenFile{"PanelSettingAfterItsControls", kPanel + kButton + "  title \"U\"\n", 7,
               "\"title\" is not a control setting"},
    BrokenFile{"UnknownPanelSetting", "panel 1 P\n  caption \"T\"\n", 2,
               "\"caption\" is not a panel setting (a panel's settings come before its "
               "controls)"},
    BrokenFile{"ControlBeforeAnyPanel", "\ncontrol 1 B button\n", 2,
               "a control before the first panel"},
    BrokenFile{"SettingBeforeAnyPanel", "size 1 1\n", 1, "\"size\" before the first panel"},
    BrokenFile{"UnclosedText", "panel 1 P\n  title \"T\n", 2, "a text without its closing quote"},
    BrokenFile{"BadEscape", "panel 1 P\n  title \"a\\b\"\n", 2,
               "a backslash in a text must be followed by \" or \\"},
    BrokenFile{"LineBeginsWithText", "\"panel\" 1 P\n", 1,
               "a line must begin with a keyword, not a text"},
    BrokenFile{"NumberIsNoNumber", "panel x P\n", 1,
               "panel: expected the panel's number from 1 to 9999, found \"x\""},
    BrokenFile{"NumberTrailingLetters", kPanel + "control 2 C button\n  position 1 1x\n", 5,
               "position: expected the top edge from 0 to 4096, found \"1x\""},
    BrokenFile{"NumberTooLarge", "panel 1 P\n  size 5000 10\n", 2,
               "size: expected the width from 1 to 4096, found \"5000\""},
    BrokenFile{"ZeroSize", "panel 1 P\n  size 0 10\n", 2,
               "size: expected the width from 1 to 4096, found \"0\""},
    BrokenFile{"MissingWord", "panel 1 P\n  size 10\n", 2, "size: the height is missing"},
    BrokenFile{"TooManyWords", "panel 1 P\n  size 10 10 10\n", 2, "size: too many words"},
    BrokenFile{"TextWhereAWordGoes", "panel 1 P\n  size \"10\" 10\n", 2,
               "size: expected the width, found a text"},
    BrokenFile{"WordWhereATextGoes", "panel 1 P\n  title T\n", 2,
               "title: expected the title in double quotes"},
    BrokenFile{"BadName", "panel 1 2P\n", 1, "panel: \"2P\" is not a name"},
    BrokenFile{"NameUsedTwice", kPanel + "control 2 P button\n", 4,
               "the name P is already used on line 1"},
    BrokenFile{"PanelNumberTwice", kPanel + "panel 1 Q\n", 4,
               "panel 1 is already defined on line 1"},
    BrokenFile{"ControlNumberTwice", kPanel + kButton + "control 1 C button\n", 7,
               "control 1 of panel P is already defined on line 4"},
    BrokenFile{"SettingTwice", "panel 1 P\n  size 1 1\n  size 2 2\n", 3, "size is given twice"},
    BrokenFile{"PanelWithoutTitle", "panel 1 P\n  size 1 1\npanel 2 Q\n", 1,
               "the panel has no title"},
    BrokenFile{"PanelWithoutSizeAtTheEnd", "panel 1 P\n  title \"T\"\n", 1,
               "the panel has no size"},
    BrokenFile{"ControlWithoutPosition", kPanel + "control 1 B button\n  size 5 5\n", 4,
               "the control has no position"},
    BrokenFile{"ControlWithoutSize", kPanel + "control 1 B button\n  position 5 5\n", 4,
               "the control has no size"},
    BrokenFile{"SelectorWithoutItems", kPanel + "control 1 S selector\n  position 1 1\n"
               "  size 5 5\n", 4, "the selector has no items"},
    BrokenFile{"SelectorValueOfNoItem", kPanel + "control 1 S selector\n  position 1 1\n"
               "  size 5 5\n  value 3\n  item \"a\" 1\n", 7, "value: no item has the value 3"},
    BrokenFile{"SelectorValueTwice", kPanel + "control 1 S selector\n  item \"a\" 1\n"
               "  item \"b\" 1\n", 6, "item: the value 1 is already taken"},
    BrokenFile{"ItemOnAButton", kPanel + kButton + "  item \"a\" 1\n", 7,
               "item is only for a selector"},
    BrokenFile{"NumericWithoutRange", kPanel + "control 1 N numeric\n  position 1 1\n"
               "  size 5 5\n", 4, "the numeric has no range"},
    BrokenFile{"NumericValueOutsideRange", kPanel + "control 1 N numeric\n  position 1 1\n"
               "  size 5 5\n  value 400\n  range 0 360\n", 7, "value: 400 lies outside the range"},
    BrokenFile{"RangeBackwards", kPanel + "control 1 N numeric\n  range 5 4\n", 5,
               "range: expected the highest value from 5 to 1000000000, found \"4\""},
    BrokenFile{"RangeOnAnLed", kPanel + "control 1 L led\n  range 0 1\n", 5,
               "range is only for a numeric"},
    BrokenFile{"ButtonValue", kPanel + kButton + "  value 1\n", 7,
               "value: a button has no value"},
    BrokenFile{"IndicatorValue", kPanel + "control 1 I indicator\n  value 1\n", 5,
               "value: an indicator has no value"},
    BrokenFile{"ToggleValueTwo", kPanel + "control 1 T toggle\n  value 2\n", 5,
               "value: expected the value from 0 to 1, found \"2\""},
    BrokenFile{"TextValueWithoutQuotes", kPanel + "control 1 T textdisplay\n  value path\n", 5,
               "value: expected the text in double quotes"},
    BrokenFile{"DimmedMaybe", kPanel + kButton + "  dimmed maybe\n", 7,
               "dimmed: expected yes or no, found \"maybe\""},
    BrokenFile{"ColorOnAButton", kPanel + kButton + "  color red\n", 7,
               "color is only for an LED or an indicator"},
    BrokenFile{"OnLabelOnAButton", kPanel + kButton + "  onlabel \"Off\"\n", 7,
               "onlabel is only for a toggle"},
    BrokenFile{"NoteWithoutItsText", kPanel + "  note 1 1 5 5\n", 4, "note: the note is missing"},
    BrokenFile{"NoteOfAControl", kPanel + kButton + "  note 1 1 5 5 \"x\"\n", 7,
               "\"note\" is not a control setting"},
    BrokenFile{"UnknownColor", kPanel + "control 1 L led\n  color pink\n", 5,
               "color: unknown color \"pink\""},
    BrokenFile{"BadCallbackName", kPanel + kButton + "  callback Quit-CB\n", 7,
               "callback: \"Quit-CB\" is not a name"},
    BrokenFile{"PanelPositionHalf", "panel 1 P\n  position 10\n", 2,
               "position: the top edge is missing"},
    BrokenFile{"NulInText", kPanel + kButton + "  label \"Up" + std::string(1, '\0') + "date\"\n",
               7, "a NUL byte outside a comment"},
    BrokenFile{"NulInWord", "panel 1 P" + std::string(1, '\0') + "Q\n", 1,
               "a NUL byte outside a comment"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace cvi
