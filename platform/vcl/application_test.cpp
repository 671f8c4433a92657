#include "platform/vcl/application.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/gui/message_box.h"
#include "platform/vcl/test_form.h"

namespace vcl {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    gui::SetMessageBoxHook([this](const gui::MessageBoxRequest& r) { boxes_.push_back(r); });
  }
  void TearDown() override { gui::SetMessageBoxHook(nullptr); }

  std::vector<gui::MessageBoxRequest> boxes_;
};

TEST_F(ApplicationTest, ExeNameIsTheProgramFileAndTitleItsName) {
  EXPECT_EQ(Application->ExeName(), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(Application->Title(), "orvo_vcl_application_test");
}

TEST_F(ApplicationTest, ExceptionDisplayShowsTheTextUnderTheTitle) {
  Application->SetTitle("Orvo_DownloadTool");
  Application->ShowException(EConvertError("'' is not a valid integer value"));
  try {
    throw 7;  // an object that is no exception
  } catch (...) {
    Application->HandleException(nullptr);
  }
  Application->SetTitle("");

  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "'' is not a valid integer value");
  EXPECT_EQ(boxes_[0].title, "Orvo_DownloadTool");
  EXPECT_EQ(boxes_[1].text, "");
  EXPECT_EQ(boxes_[1].title, "Orvo_DownloadTool");
}

// One test drives the one application object from its first form to the end of its loop.
TEST_F(ApplicationTest, MessageLoopRunsUntilTheMainFormIsClosed) {
  Application->MainFormOnTaskBar = true;
  TTestForm* mainForm = nullptr;
  TTestForm* secondForm = nullptr;
  Application->CreateForm(mainForm);
  Application->CreateForm(secondForm);
  ASSERT_NE(mainForm, nullptr);
  EXPECT_EQ(Application->MainForm(), mainForm);
  EXPECT_EQ(mainForm->Owner(), Application);
  EXPECT_EQ(secondForm->Owner(), Application);

  // The user clicks Browse twice: the first click fails, the second runs a long task during
  // which the main window is closed.
  bool visibleAfterClose = false;
  int clicks = 0;
  mainForm->onGo = [&] {
    if (++clicks == 1) throw EIniFileException("Unable to write to /x/Save.ini");
    Fl::add_timeout(
        0.01, [](void* form) { static_cast<TTestForm*>(form)->Window()->do_callback(); }, mainForm);
    while (!Application->Terminated()) Application->ProcessMessages();
    visibleAfterClose = mainForm->Visible();
  };
  Fl::add_timeout(
      0.02, [](void* form) { static_cast<TTestForm*>(form)->Go->Widget()->do_callback(); },
      mainForm);
  Fl::add_timeout(
      0.04, [](void* form) { static_cast<TTestForm*>(form)->Go->Widget()->do_callback(); },
      mainForm);
  Application->Run();

  EXPECT_EQ(mainForm->calls, (std::vector<std::string>{"FormShow", "GoClick", "GoClick"}));
  EXPECT_TRUE(secondForm->calls.empty());  // only the main form is shown by the loop
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Unable to write to /x/Save.ini");
  EXPECT_EQ(boxes_[0].title, "orvo_vcl_application_test");
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(mainForm->Visible());
}

}  // namespace
}  // namespace vcl
