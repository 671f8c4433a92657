/*
 * Reads the panel file text into PanelFile records, or returns the first fault as a line number
 * and a message. ParsePanelFile splits the text on newlines and Tokenize turns each line into
 * words and quoted texts. Reader then takes each line that has tokens: a "panel" or "control" line
 * opens a new block, and every other line is a setting for the current block, read in order
 * through a Words cursor. Faults are thrown as Fault values and caught only in ParsePanelFile.
 * EndBlock checks that a block is complete when the next block starts or when Finish runs, so a
 * missing setting is reported only after the block's last line has been read.
 */
#include "platform/cvi/panel_file.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace cvi {
namespace {

// Panel and control numbers run from 1 to this. A control number needs to be unique only within
// its panel, because StartControl compares it only with the current panel's controls.
constexpr int kLargestNumber = 9999;  // of a panel or a control
// Positions may be 0 to this and sizes 1 to this, for panels, notes and controls alike.
constexpr int kLargestExtent = 4096;  // sizes and positions, in pixels
// The bound on both sides for item, value and range numbers: from -kLargestValue to kLargestValue.
constexpr int kLargestValue = 1000000000;

// Thrown for every fault. It carries no line: ParsePanelFile takes the line from its own counter
// or from Reader::CurrentLine.
struct Fault {
  std::string message;
};

struct Token {
  std::string text;
  // Keeps a quoted text apart from a bare word. A quoted "10" is therefore refused where a number
  // goes, and a bare word is refused where a text goes.
  bool quoted = false;
};

// '\n' is not listed because lines are split on it before tokenizing. '\r' counts as blank, so a
// file with CRLF line ends reads the same.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A NUL byte is refused outside a comment: the widgets take their texts as C strings and would
// show them cut short.
char Character(std::string_view line, std::size_t at) {
  if (line[at] == '\0') throw Fault{"a NUL byte outside a comment"};
  return line[at];
}

// Words and quoted texts; '#' outside a text starts a comment.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '#') {
      // A comment runs to the end of the line, so nothing after '#' is checked, NUL bytes
      // included.
      break;
    } else if (c == '"') {
      // A quoted token may be empty: "" gives a text of length zero, which the title setting
      // accepts.
      Token token{"", true};
      for (++i;; ++i) {
        if (i == line.size()) throw Fault{"a text without its closing quote"};
        if (line[i] == '"') break;
        // Only the escapes for a quote and a backslash exist. The backslash is skipped and the
        // character after it is stored.
        if (line[i] == '\\') {
          if (i + 1 == line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
            throw Fault{"a backslash in a text must be followed by \" or \\"};
          }
          ++i;
        }
        token.text += Character(line, i);
      }
      // Steps past the closing quote. Another token may follow with no blank between them.
      ++i;
      tokens.push_back(std::move(token));
    } else {
      Token token;
      // A word stops at a blank, '#' or '"'. So a#b gives the word a and then a comment, and a"b"
      // gives the word a and then the text b.
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#' && line[i] != '"') {
        token.text += Character(line, i++);
      }
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// A name is a letter or underscore followed by letters, digits or underscores. The check on the
// first character makes 2P fail while P2 passes.
bool IsName(const std::string& text) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (text.empty() || !letter(text[0])) return false;
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Built once, on first use. These are the kind words a control line accepts, matched
// case-sensitively.
const std::map<std::string, ControlKind>& KindNames() {
  static const std::map<std::string, ControlKind> names = {
      {"button", ControlKind::kButton},           {"toggle", ControlKind::kToggle},
      {"selector", ControlKind::kSelector},       {"led", ControlKind::kLed},
      {"textdisplay", ControlKind::kTextDisplay}, {"textbox", ControlKind::kTextBox},
      {"numeric", ControlKind::kNumeric},         {"indicator", ControlKind::kIndicator},
  };
  return names;
}

const std::map<std::string, Color>& ColorNames() {
  static const std::map<std::string, Color> names = {{"red", Color::kRed},
                                                     {"green", Color::kGreen},
                                                     {"yellow", Color::kYellow},
                                                     {"blue", Color::kBlue}};
  return names;
}

// Text kinds keep a std::string in ControlSpec::value; every other kind keeps an int.
bool HoldsText(ControlKind kind) {
  return kind == ControlKind::kTextDisplay || kind == ControlKind::kTextBox;
}

// Buttons and indicators refuse a value setting, so their value stays the variant's default int 0.
bool HoldsNoValue(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kIndicator;
}

// One line's words after its keyword, read in order.
class Words {
 public:
  // `tokens` excludes the keyword. Each getter consumes the next token or throws a Fault that
  // names the keyword and what was expected, so the order in which a handler calls the getters
  // defines that line's syntax.
  Words(const std::string& keyword, std::vector<Token> tokens)
      : keyword_(keyword), tokens_(std::move(tokens)) {}

  const std::string& Keyword() const { return keyword_; }

  std::string Word(const char* what) {
    const Token& token = Next(what);
    if (token.quoted) throw Fault{keyword_ + ": expected " + what + ", found a text"};
    return token.text;
  }
  std::string Text(const char* what) {
    const Token& token = Next(what);
    if (!token.quoted) throw Fault{keyword_ + ": expected " + what + " in double quotes"};
    return token.text;
  }
  std::string Name(const char* what) {
    std::string name = Word(what);
    if (!IsName(name)) throw Fault{keyword_ + ": " + Quoted(name) + " is not a name"};
    return name;
  }
  // The range is inclusive and both bounds appear in the message. For example, a width of 5000
  // gives "expected the width from 1 to 4096".
  int Number(const char* what, int lowest, int highest) {
    return ToNumber(Word(what), what, lowest, highest);
  }
  // Kept separate from Number so that a word already read can be converted, as position does after
  // checking for center. from_chars accepts a leading minus but no plus sign or blanks, and the
  // whole word must be used, so "1x" fails. A value beyond int also fails, through the error code.
  int ToNumber(const std::string& word, const char* what, int lowest, int highest) const {
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < lowest ||
        value > highest) {
      throw Fault{keyword_ + ": expected " + what + " from " + std::to_string(lowest) + " to " +
                  std::to_string(highest) + ", found " + Quoted(word)};
    }
    return value;
  }
  bool YesNo() {
    const std::string word = Word("yes or no");
    if (word != "yes" && word != "no") {
      throw Fault{keyword_ + ": expected yes or no, found " + Quoted(word)};
    }
    return word == "yes";
  }
  bool AtEnd() const { return next_ == tokens_.size(); }
  // Line calls this after every handler, so extra words are refused even after position center.
  void End() {
    if (!AtEnd()) throw Fault{keyword_ + ": too many words"};
  }

 private:
  // The cursor advances even when the caller then rejects the token; every rejection throws, so
  // this has no effect.
  const Token& Next(const char* what) {
    if (AtEnd()) throw Fault{keyword_ + ": " + what + " is missing"};
    return tokens_[next_++];
  }

  std::string keyword_;
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
};

class Reader {
 public:
  // `tokens` must not be empty, because tokens[0] is read at once. ParsePanelFile skips empty
  // lines before calling.
  void Line(int number, std::vector<Token> tokens) {
    line_ = number;
    if (tokens[0].quoted) throw Fault{"a line must begin with a keyword, not a text"};
    const std::string keyword = tokens[0].text;
    tokens.erase(tokens.begin());
    Words words(keyword, std::move(tokens));
    if (keyword == "panel") {
      StartPanel(words);
    } else if (keyword == "control") {
      StartControl(words);
    } else if (file_.panels.empty()) {
      throw Fault{Quoted(keyword) + " before the first panel"};
    } else {
      // keys_ is kept per block, so each setting may appear once per panel or control. Item is
      // exempt because a selector lists several items. The keyword is recorded before it is known
      // to be valid; an unknown one throws anyway.
      if (!keys_.insert(keyword).second && keyword != "item") {
        throw Fault{keyword + " is given twice"};
      }
      // The handler is chosen only by the current block. A panel setting written after a control
      // therefore reaches ControlSetting and is refused there as "not a control setting".
      if (inControl_) {
        ControlSetting(words);
      } else {
        PanelSetting(words);
      }
    }
    words.End();
  }

  // Runs the last block's checks, which no later panel or control line would trigger. file_ is
  // moved out, so the reader no longer holds its panels.
  PanelFile Finish() {
    EndBlock();
    return std::move(file_);
  }

  // The line a fault was found on.
  int CurrentLine() const { return line_; }

 private:
  // Both need an open block. Panel needs at least one panel, and Control needs a control in it;
  // Line and StartControl ensure this before either is called.
  PanelSpec& Panel() { return file_.panels.back(); }
  ControlSpec& Control() { return Panel().controls.back(); }

  // Constant names share one set across the whole file, panels and controls alike, so a control
  // may not reuse its panel's name. The message names the line where the name was first used.
  void Claim(const std::string& constant) {
    auto [at, added] = names_.emplace(constant, line_);
    if (!added) {
      throw Fault{"the name " + constant + " is already used on line " +
                  std::to_string(at->second)};
    }
  }

  // Checks the previous block before its keys are cleared; the order matters because EndBlock
  // reads keys_. blockLine_ then moves to the new block's first line for that block's own later
  // checks.
  void StartBlock() {
    EndBlock();
    keys_.clear();
    blockLine_ = line_;
  }

  void StartPanel(Words& words) {
    StartBlock();
    PanelSpec panel;
    panel.line = line_;
    panel.number = words.Number("the panel's number", 1, kLargestNumber);
    for (const PanelSpec& other : file_.panels) {
      if (other.number == panel.number) {
        throw Fault{"panel " + std::to_string(panel.number) + " is already defined on line " +
                    std::to_string(other.line)};
      }
    }
    panel.constant = words.Name("the panel's name");
    Claim(panel.constant);
    file_.panels.push_back(std::move(panel));
    // Every setting line until the next control line now belongs to this panel.
    inControl_ = false;
  }

  void StartControl(Words& words) {
    // Checked before StartBlock because Panel(), below, needs a panel to exist.
    if (file_.panels.empty()) throw Fault{"a control before the first panel"};
    StartBlock();
    ControlSpec control;
    control.line = line_;
    control.number = words.Number("the control's number", 1, kLargestNumber);
    for (const ControlSpec& other : Panel().controls) {
      if (other.number == control.number) {
        throw Fault{"control " + std::to_string(control.number) + " of panel " + Panel().constant +
                    " is already defined on line " + std::to_string(other.line)};
      }
    }
    control.constant = words.Name("the control's name");
    const std::string kind = words.Word("the control's kind");
    auto found = KindNames().find(kind);
    if (found == KindNames().end()) throw Fault{"unknown control kind " + Quoted(kind)};
    control.kind = found->second;
    // Defaults that depend on the kind. An indicator is red unless a color is given, while every
    // other kind keeps green. Text kinds switch the variant to an empty string, so the later
    // std::get<int> calls are made only for number kinds.
    if (control.kind == ControlKind::kIndicator) control.color = Color::kRed;
    if (HoldsText(control.kind)) control.value = std::string();
    // Claimed after the kind has been checked, so an unknown kind is reported before a reused
    // name.
    Claim(control.constant);
    Panel().controls.push_back(std::move(control));
    inControl_ = true;
  }

  void Position(Words& words, int& left, int& top) {
    left = words.Number("the left edge", 0, kLargestExtent);
    top = words.Number("the top edge", 0, kLargestExtent);
  }
  void Size(Words& words, int& width, int& height) {
    width = words.Number("the width", 1, kLargestExtent);
    height = words.Number("the height", 1, kLargestExtent);
  }

  void PanelSetting(Words& words) {
    PanelSpec& panel = Panel();
    const std::string& key = words.Keyword();
    if (key == "title") {
      panel.title = words.Text("the title");
    } else if (key == "size") {
      Size(words, panel.width, panel.height);
    } else if (key == "position") {
      // "position center" leaves left and top empty, which means centred. Otherwise the word
      // already read is converted and a top edge must follow, so a single number fails with "the
      // top edge is missing".
      const std::string left = words.Word("the left edge, or center");
      if (left == "center") return;
      panel.left = words.ToNumber(left, "the left edge", 0, kLargestExtent);
      panel.top = words.Number("the top edge", 0, kLargestExtent);
    } else if (key == "callback") {
      panel.callback = words.Name("the callback's name");
      panel.callbackLine = line_;
    } else if (key == "note") {
      PanelNote note;
      Position(words, note.left, note.top);
      Size(words, note.width, note.height);
      note.text = words.Text("the note");
      panel.note = std::move(note);
    } else {
      // The hint applies because any panel line written after its first control is routed to
      // ControlSetting; this branch sees only lines before the first control.
      throw Fault{Quoted(key) +
                  " is not a panel setting (a panel's settings come before its "
                  "controls)"};
    }
  }

  void ControlSetting(Words& words) {
    ControlSpec& control = Control();
    const std::string& key = words.Keyword();
    if (key == "position") {
      Position(words, control.left, control.top);
    } else if (key == "size") {
      Size(words, control.width, control.height);
    } else if (key == "label") {
      control.label = words.Text("the label");
    } else if (key == "onlabel") {
      if (control.kind != ControlKind::kToggle) throw Fault{"onlabel is only for a toggle"};
      control.onLabel = words.Text("the label when on");
    } else if (key == "callback") {
      control.callback = words.Name("the callback's name");
      control.callbackLine = line_;
    } else if (key == "value") {
      InitialValue(words, control);
    } else if (key == "dimmed") {
      control.dimmed = words.YesNo();
    } else if (key == "visible") {
      control.visible = words.YesNo();
    } else if (key == "range") {
      if (control.kind != ControlKind::kNumeric) throw Fault{"range is only for a numeric"};
      control.minimum = words.Number("the lowest value", -kLargestValue, kLargestValue);
      // The lower bound for the highest value is the minimum just read, so "range 5 4" fails and
      // "range 5 5" passes.
      control.maximum = words.Number("the highest value", control.minimum, kLargestValue);
    } else if (key == "item") {
      if (control.kind != ControlKind::kSelector) throw Fault{"item is only for a selector"};
      SelectorItem item;
      item.label = words.Text("the item's label");
      item.value = words.Number("the item's value", -kLargestValue, kLargestValue);
      // Item values must differ within one selector; labels are not compared.
      for (const SelectorItem& other : control.items) {
        if (other.value == item.value) {
          throw Fault{"item: the value " + std::to_string(item.value) + " is already taken"};
        }
      }
      control.items.push_back(std::move(item));
    } else if (key == "color") {
      if (control.kind != ControlKind::kLed && control.kind != ControlKind::kIndicator) {
        throw Fault{"color is only for an LED or an indicator"};
      }
      const std::string name = words.Word("the color");
      auto found = ColorNames().find(name);
      if (found == ColorNames().end()) throw Fault{"color: unknown color " + Quoted(name)};
      control.color = found->second;
    } else {
      throw Fault{Quoted(key) + " is not a control setting"};
    }
  }

  void InitialValue(Words& words, ControlSpec& control) {
    if (HoldsNoValue(control.kind)) {
      // The article comes from the first letter of the kind word: "indicator" gets "an" and
      // "button" gets "a".
      const std::string kind = KindName(control.kind);
      throw Fault{"value: " + std::string(kind[0] == 'i' ? "an " : "a ") + kind + " has no value"};
    }
    if (HoldsText(control.kind)) {
      control.value = words.Text("the text");
    } else if (control.kind == ControlKind::kToggle || control.kind == ControlKind::kLed) {
      control.value = words.Number("the value", 0, 1);
    } else {
      control.value = words.Number("the value", -kLargestValue, kLargestValue);
    }
    // Kept so that a value that fits no item, or lies outside the range, is reported on the
    // value's own line.
    valueLine_ = line_;
  }

  // Reverse lookup through the name map. The "?" fallback is not reached, because the map lists
  // all eight kinds.
  static std::string KindName(ControlKind kind) {
    for (const auto& [name, value] : KindNames()) {
      if (value == kind) return name;
    }
    return "?";
  }

  // Moves line_ back to an earlier line before throwing, so CurrentLine reports the block's or the
  // value's line rather than the line that triggered the check.
  [[noreturn]] void FailAt(int line, std::string message) {
    line_ = line;
    throw Fault{std::move(message)};
  }

  // Checks what only the whole block shows; faults are reported on the block's first line, or
  // on the line of the value that does not fit.
  void EndBlock() {
    // There is nothing to check before the first panel.
    if (file_.panels.empty()) return;
    if (!inControl_) {
      if (!keys_.contains("title")) FailAt(blockLine_, "the panel has no title");
      if (!keys_.contains("size")) FailAt(blockLine_, "the panel has no size");
      return;
    }
    ControlSpec& control = Control();
    if (!keys_.contains("position")) FailAt(blockLine_, "the control has no position");
    if (!keys_.contains("size")) FailAt(blockLine_, "the control has no size");
    const bool valueGiven = keys_.contains("value");
    if (control.kind == ControlKind::kSelector) {
      if (control.items.empty()) FailAt(blockLine_, "the selector has no items");
      if (!valueGiven) {
        // Without a value setting, a selector starts at its first item in file order: items 7 then
        // 3 give 7.
        control.value = control.items.front().value;
      } else if (std::none_of(control.items.begin(), control.items.end(),
                              [&](const SelectorItem& item) {
                                return item.value == std::get<int>(control.value);
                              })) {
        FailAt(valueLine_,
               "value: no item has the value " + std::to_string(std::get<int>(control.value)));
      }
    }
    if (control.kind == ControlKind::kNumeric) {
      if (!keys_.contains("range")) FailAt(blockLine_, "the numeric has no range");
      // Holds an int, because only the text kinds were switched to a string.
      int& value = std::get<int>(control.value);
      if (!valueGiven) {
        // std::clamp(0, min, max) gives 0 when the range contains it, or else the nearer bound:
        // range 10 360 gives 10, and range -20 -5 gives -5. It relies on min <= max, which the
        // range setting enforces.
        value = std::clamp(0, control.minimum, control.maximum);
      } else if (value < control.minimum || value > control.maximum) {
        FailAt(valueLine_, "value: " + std::to_string(value) + " lies outside the range");
      }
    }
  }

  PanelFile file_;
  // True while the current block is a control. It decides which handler takes settings and which
  // checks EndBlock runs.
  bool inControl_ = false;
  std::set<std::string> keys_;        // given in the current block
  std::map<std::string, int> names_;  // constant names, with their lines
  // The line being read, or the earlier line set by FailAt.
  int line_ = 0;
  int blockLine_ = 0;
  int valueLine_ = 0;
};

}  // namespace

// `number` counts every line, blank and comment lines included, so messages match the file's own
// line numbers. A tokenizing fault is reported on the line just split. A reader fault uses
// CurrentLine, which FailAt may have moved back to an earlier line.
std::variant<PanelFile, PanelFileError> ParsePanelFile(std::string_view text) {
  Reader reader;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline makes find return npos, so the line runs to the end of the
    // text. A final newline adds no empty line, because the loop ends when start reaches the size.
    std::size_t end = std::min(text.find('\n', start), text.size());
    ++number;
    std::vector<Token> tokens;
    try {
      tokens = Tokenize(text.substr(start, end - start));
    } catch (const Fault& fault) {
      return PanelFileError{number, fault.message};
    }
    start = end + 1;
    if (tokens.empty()) continue;
    try {
      reader.Line(number, std::move(tokens));
    } catch (const Fault& fault) {
      return PanelFileError{reader.CurrentLine(), fault.message};
    }
  }
  try {
    return reader.Finish();
  } catch (const Fault& fault) {
    return PanelFileError{reader.CurrentLine(), fault.message};
  }
}

}  // namespace cvi
