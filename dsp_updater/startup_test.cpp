// The real program started as a process of its own, from a folder of its own: its panels as they
// appear, "Setting.ini" on disk, the exit code, and what it says when its panel file is missing or
// broken or its settings file cannot be used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dsp_updater/MainPL.h"
#include "platform/cvi/panel_file.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_folder.h"
#include "testing/x11/x_events.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kMainTitle = "Orvo DSP FW Download";
constexpr const char* kDiagnosticsTitle = "Orvo DSP FW Download - Diagnostics";
const std::string kDefaultSettings =
    "Version Name: Orvo DSP FW Download Ver 2.0.2\r\r\n"
    "Release/Debug Mode = 0\r\r\n"
    "Flash API File Name: Tavrin_QLD.bin\r\r\n";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program, running until it ends or the test does: it is killed when the test process ends,
// however that happens, and its standard output goes nowhere, so that it never holds the test
// runner's.
class Program {
 public:
  Program(const fs::path& executable, bool withDisplay) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    const int nowhere = open("/dev/null", O_WRONLY);
    // A sanitizer's summary of its suppressions is not the program's to say. Some of these programs
    // run from folders deeper than the leak checker's symbolizer reads a path (1 KiB, in clang's):
    // a leak still fails the run, told by module and offset.
    const std::string leakOptions = "print_suppressions=0:symbolize=0";
    std::vector<std::string> variables = {"LSAN_OPTIONS=" + leakOptions};
    for (char** v = environ; *v != nullptr; ++v) {
      const std::string variable = *v;
      if (variable.starts_with("LSAN_OPTIONS=")) {
        variables[0] = variable + ":" + leakOptions;
      } else if (withDisplay || !variable.starts_with("DISPLAY=")) {
        variables.push_back(variable);
      }
    }
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = executable.string();
    char* argv[] = {path.data(), nullptr};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      dup2(nowhere, STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
    close(nowhere);
    close(fds[1]);
    stderr_ = fds[0];
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(stderr_);
  }

  // The exit code, once the program has ended within `timeout`.
  std::optional<int> Exit(std::chrono::milliseconds timeout = 15s) {
    for (auto end = std::chrono::steady_clock::now() + timeout;
         !status_ && std::chrono::steady_clock::now() < end;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }
  pid_t Pid() const { return pid_; }
  // What it wrote to standard error, once it has ended.
  std::string Said() {
    std::string said;
    char chunk[512];
    ssize_t n;
    while ((n = read(stderr_, chunk, sizeof chunk)) > 0) said.append(chunk, n);
    return said;
  }

 private:
  pid_t pid_ = -1;
  int stderr_ = -1;
  std::optional<int> status_;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "the display could not be opened";
    PlaceProgramIn(folder_.Path());
  }
  // The program and its panel file in `folder`, from which it is started.
  void PlaceProgramIn(const fs::path& folder) {
    program_ = folder / "Orvo DSP FW Download";
    fs::copy_file(ORVO_UPDATER_PROGRAM, program_);
    fs::copy_file(ORVO_MAINPL_UIR, folder / "MainPL.uir");
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  fs::path File(const char* name) const { return folder_.Path() / name; }
  void Put(const char* name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }

  // The window of `program` so titled, once it is shown.
  std::optional<Window> WaitForWindow(const Program& program, const char* title,
                                      std::chrono::milliseconds timeout = 15s) {
    for (auto end = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < end;) {
      if (auto window = xtest::FindWindow(display_, title, program.Pid())) return window;
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
  // Presses the Quit button where the panel file puts it.
  void PressQuit(Window main) {
    auto parsed = cvi::ParsePanelFile(Read(program_.parent_path() / "MainPL.uir"));
    for (const cvi::PanelSpec& panel : std::get<cvi::PanelFile>(parsed).panels) {
      for (const cvi::ControlSpec& c : panel.controls) {
        if (panel.number == MAIN_PANEL && c.number == MAIN_BTN_QUIT) {
          xtest::SendClick(display_, main, c.left + c.width / 2, c.top + c.height / 2, 1);
        }
      }
    }
  }
  // Starts the program, which must show its main panel alone (release mode) and end with 0 on
  // Quit; what it said on standard error. A start that hangs shows no panel.
  std::string StartAndQuit() {
    Program program(program_, true);
    auto main = WaitForWindow(program, kMainTitle);
    if (!main) {
      ADD_FAILURE() << "no main panel";
      return "";
    }
    EXPECT_FALSE(xtest::FindWindow(display_, kDiagnosticsTitle, program.Pid()).has_value());
    PressQuit(*main);
    const std::optional<int> exit = program.Exit();
    EXPECT_EQ(exit, 0);
    return exit ? program.Said() : "";
  }
  // The shown top-level windows of `program` from the lowest to the highest, by title.
  std::vector<std::string> StackedTitles(const Program& program,
                                         const std::vector<std::string>& titles) {
    std::vector<std::pair<Window, std::string>> found;
    for (const std::string& title : titles) {
      if (auto window = xtest::FindWindow(display_, title, program.Pid())) {
        found.emplace_back(*window, title);
      }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<std::string> stacked;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
      for (const auto& [window, title] : found) {
        if (children[i] == window) stacked.push_back(title);
      }
    }
    if (children != nullptr) XFree(children);
    return stacked;
  }

  pty::TempFolder folder_;
  fs::path program_;
  Display* display_ = nullptr;
};

TEST_F(StartupTest, WithoutSettingsItWritesTheDefaultsShowsTheMainPanelAndQuitsWithZero) {
  Program program(program_, true);
  auto main = WaitForWindow(program, kMainTitle);
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(Read(File("Setting.ini")), kDefaultSettings);
  EXPECT_FALSE(xtest::FindWindow(display_, kDiagnosticsTitle, program.Pid()).has_value());
  PressQuit(*main);
  EXPECT_EQ(program.Exit(), 0);
  EXPECT_EQ(program.Said(), "");
}

TEST_F(StartupTest, InDebugModeTheDiagnosticPanelComesFirstAndTheMainPanelAboveIt) {
  const std::string settings = "Release/Debug Mode = 1\r\n";
  Put("Setting.ini", settings);
  Program program(program_, true);
  auto main = WaitForWindow(program, kMainTitle);
  ASSERT_TRUE(main.has_value());
  ASSERT_TRUE(WaitForWindow(program, kDiagnosticsTitle).has_value());
  EXPECT_EQ(StackedTitles(program, {kMainTitle, kDiagnosticsTitle}),
            (std::vector<std::string>{kDiagnosticsTitle, kMainTitle}));
  EXPECT_EQ(Read(File("Setting.ini")), settings) << "a readable file is never written";
  PressQuit(*main);
  EXPECT_EQ(program.Exit(), 0);
}

TEST_F(StartupTest, AnyOtherDebugValueShowsNoDiagnosticPanel) {
  Put("Setting.ini", "Release/Debug Mode = 2\r\n");
  Program program(program_, true);
  auto main = WaitForWindow(program, kMainTitle);
  ASSERT_TRUE(main.has_value());
  EXPECT_FALSE(WaitForWindow(program, kDiagnosticsTitle, 300ms).has_value());
  PressQuit(*main);
  EXPECT_EQ(program.Exit(), 0);
}

// The window manager's close of the main panel is ignored: the program runs on with its panel.
TEST_F(StartupTest, TheMainPanelsCloseBoxLeavesTheProgramRunning) {
  Program program(program_, true);
  auto main = WaitForWindow(program, kMainTitle);
  ASSERT_TRUE(main.has_value());
  xtest::SendCloseRequest(display_, *main);
  EXPECT_FALSE(program.Exit(300ms).has_value());
  EXPECT_TRUE(xtest::FindWindow(display_, kMainTitle, program.Pid()).has_value());
  PressQuit(*main);
  EXPECT_EQ(program.Exit(), 0);
}

struct BrokenStart {
  const char* name;
  const char* replace;  // in MainPL.uir; null: no panel file at all
  const char* by;
  std::string said;  // after the panel file's path
  friend void PrintTo(const BrokenStart& c, std::ostream* os) { *os << c.name; }
};

class BrokenPanelFileStart : public StartupTest,
                             public ::testing::WithParamInterface<BrokenStart> {};

int LineOf(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST_P(BrokenPanelFileStart, EndsWithMinusOneAndOneLineOnStandardError) {
  const BrokenStart& c = GetParam();
  std::string said = File("MainPL.uir").string();
  if (c.replace == nullptr) {
    fs::remove(File("MainPL.uir"));
  } else {
    std::string text = Read(File("MainPL.uir"));
    said += ":";
    said += std::to_string(LineOf(text, c.replace));
    text.replace(text.find(c.replace), std::strlen(c.replace), c.by);
    Put("MainPL.uir", text);
  }
  Program program(program_, true);
  EXPECT_EQ(program.Exit(), 255);
  EXPECT_EQ(program.Said(), said + c.said + "\n");
  EXPECT_FALSE(fs::exists(File("Setting.ini"))) << "the panels load before the settings";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BrokenPanelFileStart, ::testing::Values(
    BrokenStart{"Missing", nullptr, nullptr, ": cannot be read (No such file or directory)"},
    BrokenStart{"UnknownKind", "MAIN_BTN_LOAD_FW button", "MAIN_BTN_LOAD_FW knob",
                ": unknown control kind \"knob\""},
    BrokenStart{"UnknownCallback", "callback QuitCB", "callback QuitCb",
                ": the program has no callback named QuitCb"},
    BrokenStart{"SyntaxError", "size 110 36", "size 110 thirty-six",
                ": size: expected the height from 1 to 4096, found \"thirty-six\""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A Setting.ini that is no regular file is neither read nor written, and start-up does not wait on
// it: the program runs with the defaults.
TEST_F(StartupTest, ASettingsFifoIsLeftAlone) {
  ASSERT_EQ(mkfifo(File("Setting.ini").c_str(), 0600), 0);
  EXPECT_EQ(StartAndQuit(), "");
  EXPECT_TRUE(fs::is_fifo(File("Setting.ini")));
}

TEST_F(StartupTest, ASettingsLinkToADeviceIsLeftAlone) {
  fs::create_symlink("/dev/zero", File("Setting.ini"));
  EXPECT_EQ(StartAndQuit(), "");
  EXPECT_EQ(fs::read_symlink(File("Setting.ini")), "/dev/zero");
}

TEST_F(StartupTest, ASettingsLinkToATerminalIsNeitherReadNorWritten) {
  pty::PtyPair terminal(File("Setting.ini"));
  EXPECT_EQ(StartAndQuit(), "");
  EXPECT_TRUE(terminal.NothingWritten());
  EXPECT_EQ(fs::read_symlink(File("Setting.ini")), terminal.SlavePath());
}

// A folder too deep for the settings path: one line says so, the program runs with the defaults
// and writes no settings file, neither there nor at the root.
TEST_F(StartupTest, FromAFolderTooDeepForTheSettingsPathItSaysSoAndRunsWithTheDefaults) {
  const bool atTheRoot = fs::exists("/Setting.ini");
  fs::path deep = folder_.Path();
  while (deep.string().size() + std::strlen("/Setting.ini") <= 1023) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  PlaceProgramIn(deep);
  EXPECT_EQ(StartAndQuit(), deep.string() +
                                "/Setting.ini: path longer than 1023 characters; the default "
                                "settings are used\n");
  EXPECT_FALSE(fs::exists(deep / "Setting.ini"));
  EXPECT_EQ(fs::exists("/Setting.ini"), atTheRoot);
}

TEST_F(StartupTest, WithoutADisplayItEndsWithMinusOne) {
  Program program(program_, false);
  EXPECT_EQ(program.Exit(), 255);
  EXPECT_FALSE(fs::exists(File("Setting.ini")));
}

}  // namespace
