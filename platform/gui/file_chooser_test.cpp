/*
 * Drives the real FLTK file chooser from inside its own blocking loop: a ChooserUser timer polls
 * until the chooser window is shown, then fills in or clicks its widgets as a user would. The
 * tests check the returned name, the title shown (including the default when none is given), the
 * cancel and close paths, and that an installed hook replaces the dialog completely.
 */
#include "platform/gui/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/gui/gui_thread.h"
#include "testing/x11/find_widget.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

// Only non-group widgets match, so a group that carries the same label is skipped.
Fl_Widget* FindButton(Fl_Window* window, const std::string& label) {
  return xtest::FindWidget(
      window, [&](Fl_Widget* w) { return w->label() && label == w->label() && !w->as_group(); });
}

// Plays the user of the chooser once it is open: `act` gets its window.
class ChooserUser {
 public:
  explicit ChooserUser(std::function<void(Fl_Window*)> act) : act_(std::move(act)) {
    // Registered before ChooseFile blocks, so the timeout fires inside the chooser's wait loop.
    Fl::add_timeout(0.01, Tick, this);
  }
  // Removes the timeout if it is still pending, for example when the chooser never opened.
  ~ChooserUser() { Fl::remove_timeout(Tick, this); }
  std::string SeenTitle() const { return title_; }

 private:
  static void Tick(void* self) {
    auto* user = static_cast<ChooserUser*>(self);
    Fl_Window* window = Fl::first_window();
    // Re-arms itself until a window is shown; once it has acted it does not re-arm, so `act` runs
    // only once.
    if (window == nullptr || !window->shown()) {
      Fl::repeat_timeout(0.01, Tick, self);
      return;
    }
    user->title_ = window->label() ? window->label() : "";
    user->act_(window);
  }

  std::function<void(Fl_Window*)> act_;
  std::string title_;
};

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BecomeGuiThread();
    // The process id keeps this folder apart from test processes running at the same time.
    folder_ = fs::temp_directory_path() / ("orvo_chooser_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    file_ = folder_ / "image.bin";
    std::ofstream(file_) << "x";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  fs::path file_;
};

TEST_F(FileChooserTest, ReturnsTheFileTheUserChoseWithOk) {
  ChooserUser user([&](Fl_Window* window) {
    auto* name = xtest::FindWidgetOf<Fl_File_Input>(window);
    name->value(file_.c_str());
    // Runs the OK button's callback directly instead of sending a real click.
    FindButton(window, "OK")->do_callback();
  });
  const std::optional<std::string> chosen = ChooseFile({"", folder_.string() + "/", ""});

  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, file_.string());
  EXPECT_EQ(user.SeenTitle(), "Open");
}

TEST_F(FileChooserTest, CancelReturnsNothing) {
  ChooserUser user([](Fl_Window* window) { FindButton(window, "Cancel")->do_callback(); });
  // The start name here is a file rather than a folder, and the title is given explicitly.
  EXPECT_FALSE(ChooseFile({"Select", file_.string(), "*.bin"}).has_value());
  EXPECT_EQ(user.SeenTitle(), "Select");
}

TEST_F(FileChooserTest, ClosedWithoutAFileNamedReturnsNothing) {
  ChooserUser user([](Fl_Window* window) { window->hide(); });
  // Hiding the window leaves the chooser holding only the folder it showed, which ChooseFile turns
  // into nothing.
  EXPECT_FALSE(ChooseFile({"", folder_.string() + "/", ""}).has_value());
}

TEST_F(FileChooserTest, HookStandsInForTheDialog) {
  FileChooserRequest asked;
  SetFileChooserHook([&](const FileChooserRequest& r) -> std::optional<std::string> {
    asked = r;
    return "/images/dsp.bin";
  });
  const std::optional<std::string> chosen = ChooseFile({"T", "/images/", "*.bin"});
  // Clearing the hook at once keeps later tests on the real dialog.
  SetFileChooserHook(nullptr);

  // The hook's answer is returned as it is, with no check that the file exists.
  EXPECT_EQ(chosen, std::optional<std::string>("/images/dsp.bin"));
  EXPECT_EQ(asked.title, "T");
  EXPECT_EQ(asked.startName, "/images/");
  EXPECT_EQ(asked.pattern, "*.bin");
}

}  // namespace
}  // namespace gui
