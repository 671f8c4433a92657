// The combo box's drop-down list as the technician opens it under a display: where it appears,
// what it marks, what picking from it does.
#include "platform/vcl/combo_box.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/gui/drawn_pixels.h"
#include "platform/gui/test_support/screen_click.h"
#include "platform/vcl/application.h"
#include "platform/vcl/combo_widget.h"
#include "platform/vcl/test_form.h"

namespace vcl {
namespace {

// The list window as it was seen open: screen position and size, and for each row of text, how
// many dark pixels lie in the column left of the text (the rows' marks).
struct SeenList {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<int> markInk;

  // The one row whose mark differs from all the others; -1 when all look alike.
  int MarkedRow() const {
    for (std::size_t row = 0; row < markInk.size(); ++row) {
      bool standsOut = markInk.size() > 1;
      for (std::size_t other = 0; other < markInk.size(); ++other) {
        if (other != row && markInk[other] >= markInk[row]) standsOut = false;
      }
      if (standsOut) return static_cast<int>(row);
    }
    return -1;
  }
};

// Rows of text are runs of pixel rows with dark pixels right of the marks; a row's mark is its
// first run of dark columns.
std::vector<int> MarkInkByRow(const gui::DrawnPixels& list) {
  const int inner = 3;  // inside the list's border
  const auto darkIn = [&](int y, int fromX) {
    for (int x = fromX; x < list.width - inner; ++x) {
      if (list.Dark(x, y)) return true;
    }
    return false;
  };
  std::vector<int> marks;
  for (int y = inner; y < list.height - inner;) {
    if (!darkIn(y, inner)) {
      ++y;
      continue;
    }
    int bottom = y;
    while (bottom < list.height - inner && darkIn(bottom, inner)) ++bottom;
    // The mark: from the first dark column to the first column without ink in this row.
    int x = inner;
    const auto columnDark = [&](int column) {
      for (int r = y; r < bottom; ++r) {
        if (list.Dark(column, r)) return true;
      }
      return false;
    };
    while (x < list.width && !columnDark(x)) ++x;
    int ink = 0;
    for (; x < list.width && columnDark(x); ++x) {
      for (int r = y; r < bottom; ++r) ink += list.Dark(x, r) ? 1 : 0;
    }
    marks.push_back(ink);
    y = bottom;
  }
  return marks;
}

class ComboBoxListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    form_ = std::make_unique<TTestForm>(nullptr);
    form_->Window()->position(100, 100);  // where events and the list are measured from
    form_->Show();
    Fl_Window* window = form_->Window();
    while (!window->visible()) Fl::wait(0.01);
    // The display's pointer away from where the lists open: a list follows the pointer over its
    // rows, which would change the row it marks and the one the keys move from.
    gui::ParkPointer();
  }

  // Sends an event to the form's window at `x`, `y` within it, as the X server would.
  void SendAt(int event, int x, int y, int key = 0, int state = 0) {
    Fl_Window* window = form_->Window();
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = window->x() + x;
    Fl::e_y_root = window->y() + y;
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::e_text = const_cast<char*>("");
    Fl::e_length = 0;
    Fl::handle(event, Fl::grab() ? Fl::grab() : window);
  }

  void PressKey(int key, int state = 0) { SendAt(FL_KEYBOARD, 0, 0, key, state); }

  // Opens the box's list with `open`; once it is up, notes what it shows, then presses `keys` in
  // it (Escape alone when none). `opened` tells whether a list came up at all.
  SeenList OpenList(const std::function<void()>& open, std::vector<int> keys = {FL_Escape}) {
    Watch watch{this, std::move(keys)};
    Fl::add_timeout(0.01, Look, &watch);
    open();
    Fl::remove_timeout(Look, &watch);
    opened_ = watch.opened;
    return watch.seen;
  }

  struct Watch {
    ComboBoxListTest* test;
    std::vector<int> keys;
    SeenList seen{};
    bool opened = false;
  };

  static void Look(void* data) {
    auto* watch = static_cast<Watch*>(data);
    Fl_Window* list = Fl::grab();
    if (list == nullptr || !list->visible()) {
      Fl::repeat_timeout(0.01, Look, data);
      return;
    }
    watch->opened = true;
    watch->seen = {list->x(), list->y(), list->w(), list->h(), MarkInkByRow(gui::Draw(*list))};
    for (int key : watch->keys) watch->test->PressKey(key);
  }

  // A press of the mouse on the box's arrow, and its release.
  std::function<void()> ArrowPress(TComboBox& box) {
    return [this, &box] {
      Fl_Widget* arrow = static_cast<ComboWidget*>(box.Widget())->Arrow();
      const int x = arrow->x() + arrow->w() / 2;
      const int y = arrow->y() + arrow->h() / 2;
      SendAt(FL_PUSH, x, y);
      SendAt(FL_RELEASE, x, y);
    };
  }

  std::unique_ptr<TTestForm> form_;
  bool opened_ = false;
};

TEST_F(ComboBoxListTest, OpensUnderTheWholeBoxWithTheShownItemMarked) {
  TComboBox& baud = *form_->Baud;  // "9600", the third of four items
  const SeenList list = OpenList(ArrowPress(baud));
  ASSERT_TRUE(opened_);
  const Fl_Widget& box = *baud.Widget();
  const Fl_Window& window = *form_->Window();
  EXPECT_EQ(list.x, window.x() + box.x());
  EXPECT_EQ(list.y, window.y() + box.y() + box.h());
  EXPECT_GE(list.w, box.w());
  EXPECT_EQ(list.markInk.size(), 4u);
  EXPECT_EQ(list.MarkedRow(), 2);
  EXPECT_EQ(baud.Text(), "9600");  // closed without a pick
  EXPECT_EQ(baud.ItemIndex(), 2);
}

struct MarkCase {
  const char* what;
  std::function<void(TComboBox&)> change;
  int marked;  // -1: none
};

void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.what;
}

class ComboBoxListMark : public ComboBoxListTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ComboBoxListMark, IsOnTheItemTheBoxShows) {
  TComboBox& baud = *form_->Baud;
  GetParam().change(baud);
  const SeenList list = OpenList(ArrowPress(baud));
  ASSERT_TRUE(opened_);
  EXPECT_EQ(list.markInk.size(), 4u);
  EXPECT_EQ(list.MarkedRow(), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ComboBoxListMark,
    ::testing::Values(MarkCase{"Selected", [](TComboBox& b) { b.SetItemIndex(3); }, 3},
                      MarkCase{"TypedAnItem", [](TComboBox& b) { b.SetText("4800"); }, 1},
                      MarkCase{"TypedAnotherText", [](TComboBox& b) { b.SetText("1234"); }, -1},
                      MarkCase{"NothingSelected", [](TComboBox& b) { b.SetItemIndex(-1); }, -1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ComboBoxListTest, ThePickedItemIsShownAndSelected) {
  TComboBox& port = *form_->Port;
  port.Items()->Add("3");
  port.Items()->Add("12");
  port.SetItemIndex(0);
  OpenList(ArrowPress(port), {FL_Down, FL_Down, FL_Enter});
  ASSERT_TRUE(opened_);
  EXPECT_EQ(port.Text(), "12");
  EXPECT_EQ(port.ItemIndex(), 1);
}

TEST_F(ComboBoxListTest, ABoxWithoutItemsOpensNoList) {
  OpenList(ArrowPress(*form_->Port));
  EXPECT_FALSE(opened_);
  EXPECT_EQ(form_->Port->Text(), "Com Port");
}

struct KeyCase {
  const char* what;
  bool onArrow;  // else in the text field
  int key;
  int state;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.what;
}

class ComboBoxListKey : public ComboBoxListTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ComboBoxListKey, OpensTheSameList) {
  TComboBox& baud = *form_->Baud;
  auto* combo = static_cast<ComboWidget*>(baud.Widget());
  Fl_Widget* focus = GetParam().onArrow ? static_cast<Fl_Widget*>(combo->Arrow()) : combo->Input();
  ASSERT_TRUE(focus->take_focus());
  const SeenList list = OpenList([&] { PressKey(GetParam().key, GetParam().state); });
  ASSERT_TRUE(opened_);
  EXPECT_EQ(list.y, form_->Window()->y() + combo->y() + combo->h());
  EXPECT_EQ(list.MarkedRow(), 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, ComboBoxListKey,
                         ::testing::Values(KeyCase{"F4", false, FL_F + 4, 0},
                                           KeyCase{"AltDown", false, FL_Down, FL_ALT},
                                           KeyCase{"SpaceOnTheArrow", true, ' ', 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vcl
