/*
 * Tests the RS-232 calls against a pseudo-terminal pair in a temporary port folder, or against an
 * in-process device installed as COM4. The receive callback TakeWaiting reads into the shared
 * Received record, which SetUp resets. PassesUntil drives ProcessSystemEvents until enough bytes
 * have arrived. Pass and pause hooks let the timing tests watch each pass and skip pauses.
 * TearDown closes both ports and clears the hooks and the test device, so nothing carries into the
 * next test.
 */
#include "platform/cvi/rs232.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/cvi/errors.h"
#include "platform/cvi/pauses.h"
#include "platform/cvi/test_support/characters_waiting.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/gui_thread.h"
#include "platform/serial/serial_device.h"
#include "platform/serial/test_device_seam.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"

namespace cvi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr int kPort = 3;

// What the receive callback saw, read by the callback itself as a program's would.
struct Received {
  Bytes bytes;
  std::vector<int> chunkSizes;
  int calls = 0;
  int lastPort = 0;
  int lastMask = 0;
  void* lastData = nullptr;
  // The large default reads every waiting byte; a test lowers it to leave bytes for the next pass.
  int readAtMost = 1 << 20;  // bytes the callback takes per call
};
// A plain-function callback can reach only globals or callbackData. TakeWaiting uses this global
// and records the data pointer only so tests can check it.
Received received;

void TakeWaiting(int port, int eventMask, void* data) {
  ++received.calls;
  received.lastPort = port;
  received.lastMask = eventMask;
  received.lastData = data;
  // If nothing waits or the query fails with a negative result, the call ends without reading,
  // though it still counts as a call.
  const int waiting = GetInQLen(port);
  if (waiting <= 0) return;
  uint8_t chunk[4096];
  // Takes the least of what waits, readAtMost and the chunk size. For example, 3 bytes waiting
  // with readAtMost 1 reads 1 byte.
  const int got = ComRd(port, chunk, std::min({waiting, received.readAtMost, 4096}));
  if (got <= 0) return;
  received.bytes.insert(received.bytes.end(), chunk, chunk + got);
  received.chunkSizes.push_back(got);
}

// An in-process device: refuses the rate 1234, holds what a test puts into `input`, and has no
// descriptor to watch.
class RefusingDevice : public serial::Device {
 public:
  bool GetSettings(serial::LineSettings& out) override {
    out = settings;
    return true;
  }
  bool SetSettings(const serial::LineSettings& wanted) override {
    // The refused rate lets a test see that a failed reopen keeps the old settings.
    if (wanted.baud == 1234) return false;
    settings = wanted;
    return true;
  }
  int BytesWaiting() override { return static_cast<int>(input.size()); }
  int Read(uint8_t* data, int count) override {
    const int n = std::min(count, static_cast<int>(input.size()));
    std::copy(input.begin(), input.begin() + n, data);
    input.erase(input.begin(), input.begin() + n);
    return n;
  }
  // Accepts every byte at once, so writes to COM4 never wait.
  int Write(const uint8_t*, int count) override { return count; }
  void Flush(bool in, bool) override {
    if (in) input.clear();
  }

  serial::LineSettings settings;
  Bytes input;
};

class Rs232Test : public pty::TempPortFolders {
 protected:
  void SetUp() override {
    pty::TempPortFolders::SetUp();
    // The RS-232 calls run on the user-interface thread, so the test thread claims that role
    // first.
    gui::BecomeGuiThread();
    // Resetting the global record keeps one test's callback counts out of the next test.
    received = Received{};
  }
  void TearDown() override {
    // Closing a port that is not open only returns an error, so both ports are closed whatever the
    // test opened.
    for (int port : {kPort, 4}) CloseCom(port);
    // Hooks capture test locals by reference, and one test leaves its hook installed; clearing it
    // here stops later passes from reaching a finished test's frame.
    SetPassHook(nullptr);
    SetPauseHook(nullptr);
    serial::RemoveTestDevice(4);
    pty::TempPortFolders::TearDown();
  }

  int Open(int baud = 9600, int inputQueue = 1024) {
    return OpenComConfig(kPort, "", baud, 0, 8, 1, inputQueue, 1024);
  }
  void InstallReceiver() {
    ASSERT_EQ(InstallComCallback(kPort, LWRS_RXCHAR, 0, 0xFF, TakeWaiting, &received), 0);
  }
  // Runs passes until the callback has `count` bytes, at most `passes` of them.
  int PassesUntil(std::size_t count, int passes = 2000) {
    int used = 0;
    // Stops at whichever comes first, the byte count or the pass budget, and returns how many
    // passes ran.
    while (received.bytes.size() < count && used < passes) {
      ProcessSystemEvents();
      ++used;
    }
    return used;
  }
  // Puts a RefusingDevice behind COM4, made at each open.
  void InstallFakeAs4() {
    // The factory runs at each open, so fake_ points at the device of the latest open.
    serial::InstallTestDevice(4, [this] {
      auto device = std::make_unique<RefusingDevice>();
      fake_ = device.get();
      return device;
    });
  }
  void Write(const Bytes& bytes) {
    ASSERT_EQ(ComWrt(kPort, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
  }
  static bool Waiting(int count) { return CharactersWaiting(kPort, count); }

  RefusingDevice* fake_ = nullptr;
};

TEST_F(Rs232Test, OpensAPortOfThePortMapWithItsSettings) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(OpenComConfig(kPort, "", 19200, 2, 7, 2, 1024, 1024), kErrorSettingsRefused)
      << "a pseudo-terminal takes 8N1 only";
  ASSERT_EQ(Open(38400), 0);
  // The settings are read from the other side of the pair, so they show what the line actually
  // got.
  const serial::TerminalLine line = far.SlaveLine();
  EXPECT_EQ(line.settings.baud, 38400);
  EXPECT_EQ(line.settings.dataBits, 8);
  EXPECT_EQ(line.settings.parity, serial::Parity::kNone);
  EXPECT_EQ(line.settings.stopBits, serial::StopBits::kOne);
  EXPECT_FALSE(line.hardwareFlow);
  EXPECT_FALSE(line.softwareFlow);
  EXPECT_EQ(SetComTime(kPort, 1.0), 0);
  EXPECT_EQ(SetXMode(kPort, 0), 0);
  EXPECT_EQ(SetCTSMode(kPort, 0), 0);
  EXPECT_LT(SetXMode(kPort, 1), 0) << "handshakes are not served";
  EXPECT_LT(SetCTSMode(kPort, 1), 0);
  EXPECT_LT(SetComTime(kPort, 0), 0);
}

TEST_F(Rs232Test, APortThatCannotBeHadFailsToOpen) {
  // Before the pair is made, the port has no device.
  EXPECT_EQ(Open(), kErrorCannotOpenPort);  // no such device
  EXPECT_EQ(OpenComConfig(0, "", 9600, 0, 8, 1, 1024, 1024), kErrorPortNumber);
  EXPECT_EQ(OpenComConfig(256, "", 9600, 0, 8, 1, 1024, 1024), kErrorPortNumber);

  pty::PtyPair far(Ports(), kPort);
  // Ports open exclusively, so while this handle is held the library's open must fail.
  auto holder = serial::OpenComPort(kPort);  // another program has it
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(Open(), kErrorCannotOpenPort);
  holder.reset();

  // Each call below breaks one rule: a device name, a zero rate, parity 5, 9 data bits, 3 stop
  // bits, and an empty input queue.
  EXPECT_EQ(OpenComConfig(kPort, "COM3", 9600, 0, 8, 1, 1024, 1024), kErrorBadArgument);
  EXPECT_EQ(OpenComConfig(kPort, "", 0, 0, 8, 1, 1024, 1024), kErrorBadArgument);
  EXPECT_EQ(OpenComConfig(kPort, "", 9600, 5, 8, 1, 1024, 1024), kErrorBadArgument);
  EXPECT_EQ(OpenComConfig(kPort, "", 9600, 0, 9, 1, 1024, 1024), kErrorBadArgument);
  EXPECT_EQ(OpenComConfig(kPort, "", 9600, 0, 8, 3, 1024, 1024), kErrorBadArgument);
  EXPECT_EQ(OpenComConfig(kPort, "", 9600, 0, 8, 1, 0, 1024), kErrorBadArgument);
  // After all those refusals the port still opens, so none of them left it held.
  EXPECT_EQ(Open(), 0);
}

// Opening the open port again changes its rate in place: at no moment can another program take
// it, and it is released only by CloseCom.
TEST_F(Rs232Test, OpeningAnOpenPortAgainChangesItsRateInPlace) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(9600), 0);
  // A second thread keeps trying to take the port while the test reopens it 200 times, alternating
  // between two rates.
  std::atomic<bool> stop{false};
  std::atomic<int> takenByOther{0};
  std::thread other([&] {
    while (!stop) {
      if (serial::OpenComPort(kPort) != nullptr) ++takenByOther;
    }
  });
  // i runs from 0 to 199, so the last reopen, at i = 199, sets 9600, which the check below
  // expects.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Open(i % 2 == 0 ? 19200 : 9600), 0);
  stop = true;
  other.join();
  EXPECT_EQ(takenByOther, 0);
  EXPECT_EQ(far.SlaveLine().settings.baud, 9600);
  ASSERT_EQ(Open(19200), 0);
  EXPECT_EQ(far.SlaveLine().settings.baud, 19200);

  EXPECT_EQ(CloseCom(kPort), 0);
  EXPECT_NE(serial::OpenComPort(kPort), nullptr);
}

TEST_F(Rs232Test, ARefusedRateLeavesTheOpenPortAsItWas) {
  InstallFakeAs4();
  ASSERT_EQ(OpenComConfig(4, "", 19200, 0, 8, 1, 1024, 1024), 0);
  // The refused reopen keeps the port open at its old rate instead of closing it.
  EXPECT_EQ(OpenComConfig(4, "", 1234, 0, 8, 1, 1024, 1024), kErrorSettingsRefused);
  EXPECT_EQ(fake_->settings.baud, 19200);
  const uint8_t byte = 0x61;
  EXPECT_EQ(ComWrt(4, &byte, 1), 1) << "still open";
}

TEST_F(Rs232Test, EveryOperationFailsOnAPortThatIsNotOpen) {
  pty::PtyPair far(Ports(), kPort);
  uint8_t buffer[4] = {1, 2, 3, 4};
  for (int round = 0; round < 2; ++round) {  // never opened, then opened and closed
    EXPECT_EQ(CloseCom(kPort), kErrorPortNotOpen);
    EXPECT_EQ(SetComTime(kPort, 1.0), kErrorPortNotOpen);
    EXPECT_EQ(SetXMode(kPort, 0), kErrorPortNotOpen);
    EXPECT_EQ(SetCTSMode(kPort, 0), kErrorPortNotOpen);
    EXPECT_EQ(FlushInQ(kPort), kErrorPortNotOpen);
    EXPECT_EQ(FlushOutQ(kPort), kErrorPortNotOpen);
    EXPECT_EQ(InstallComCallback(kPort, LWRS_RXCHAR, 0, 0, TakeWaiting, nullptr),
              kErrorPortNotOpen);
    EXPECT_EQ(ComWrt(kPort, buffer, 4), kErrorPortNotOpen);
    EXPECT_EQ(ComWrtByte(kPort, 0x61), kErrorPortNotOpen);
    EXPECT_EQ(GetInQLen(kPort), kErrorPortNotOpen);
    EXPECT_EQ(ComRd(kPort, buffer, 4), kErrorPortNotOpen);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(CloseCom(kPort), 0);
  }
  // Nothing reached the far end, so the failed writes sent no byte.
  EXPECT_TRUE(far.Receive(1, 50ms).empty());
}

TEST_F(Rs232Test, BytesGoOutAndWaitingBytesAreReadAsTheyCame) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  Write({0x81, 0x01, 0x04, 0x88, 0xAB, 0xFF});
  EXPECT_EQ(ComWrtByte(kPort, 0x61), 1);
  EXPECT_EQ(far.Receive(7, 2s), (Bytes{0x81, 0x01, 0x04, 0x88, 0xAB, 0xFF, 0x61}));

  EXPECT_EQ(GetInQLen(kPort), 0);
  far.Send(Bytes{0x90, 0x50, 0x01, 0xFF, 0x0A});
  ASSERT_TRUE(Waiting(5));
  ASSERT_EQ(GetInQLen(kPort), 5);
  uint8_t buffer[8] = {};
  // Reads take from the front of the queue: 3 of 5 bytes, leaving 2, and then a read of at most 8
  // takes those 2.
  EXPECT_EQ(ComRd(kPort, buffer, 3), 3);
  EXPECT_EQ(GetInQLen(kPort), 2);
  EXPECT_EQ(ComRd(kPort, buffer + 3, 8), 2);
  EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{0x90, 0x50, 0x01, 0xFF, 0x0A}));
  EXPECT_EQ(ComRd(kPort, buffer, 8), 0) << "reads take only what waits";

  far.Send(Bytes{1, 2, 3});
  ASSERT_TRUE(Waiting(3));
  EXPECT_EQ(FlushInQ(kPort), 0);
  EXPECT_EQ(GetInQLen(kPort), 0);
  EXPECT_EQ(FlushOutQ(kPort), 0);
}

TEST_F(Rs232Test, TheInputQueueShowsAtMostItsSizeAndLosesNothing) {
  pty::PtyPair far(Ports(), kPort);
  // With an input queue of 4 bytes and 10 bytes sent, GetInQLen never exceeds 4, and the rest wait
  // in the driver until read.
  ASSERT_EQ(Open(9600, 4), 0);
  const Bytes sent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  far.Send(sent);
  Bytes got;
  while (got.size() < sent.size()) {
    ASSERT_TRUE(Waiting(1));
    const int waiting = GetInQLen(kPort);
    ASSERT_LE(waiting, 4);
    uint8_t chunk[16];
    // Reading what shows lets the next bytes in; the loop ends once all 10 bytes have come, in
    // their order.
    const int n = ComRd(kPort, chunk, waiting);
    got.insert(got.end(), chunk, chunk + n);
  }
  EXPECT_EQ(got, sent);
}

TEST_F(Rs232Test, AWriteToADeviceThatWentAwayFailsAtOnce) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(SetComTime(kPort, 5.0), 0);
  // Closing the master side hangs up the line, as an unplugged device would.
  far.CloseMaster();
  const Bytes packet(137, 0x5A);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ComWrt(kPort, packet.data(), 137), kErrorWriteFailed);
  EXPECT_EQ(ComWrtByte(kPort, 0x61), kErrorWriteFailed);
  // Although a 5 s time-out is set, both writes fail in under a second, because a device that has
  // gone does not wait out the time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // Reading the queue of a line that has gone reports a read error, yet CloseCom still succeeds.
  EXPECT_EQ(GetInQLen(kPort), kErrorReadFailed);
  EXPECT_EQ(CloseCom(kPort), 0);
}

TEST_F(Rs232Test, AWriteReturnsWhatWasAcceptedWithinTheTimeOut) {
  pty::PtyPair far(Ports(), kPort);  // the far end reads nothing
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(SetComTime(kPort, 0.3), 0);
  // While the far end reads nothing, 4 MiB cannot fit the pseudo-terminal's buffer, so the write
  // runs into the 0.3 s time-out.
  const Bytes image(4 << 20, 0x5A);
  const auto start = std::chrono::steady_clock::now();
  const int written = ComWrt(kPort, image.data(), static_cast<int>(image.size()));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(written, 0);
  EXPECT_LT(written, static_cast<int>(image.size()));
  // The write takes at least the time-out and returns the count accepted, which falls short of the
  // whole image.
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3s);
}

TEST_F(Rs232Test, TheReceiveCallbackRunsInsideAPassForBytesArrivingInPieces) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  InstallReceiver();
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 0) << "nothing waits";

  far.Send(Bytes{0x90, 0x50});
  ASSERT_TRUE(Waiting(2));
  Delay(0.02);
  EXPECT_EQ(received.calls, 0) << "neither a wait of the far end nor Delay runs it";
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(received.lastPort, kPort);
  EXPECT_EQ(received.lastMask, LWRS_RXCHAR);
  EXPECT_EQ(received.lastData, &received);

  far.Send(Bytes{0x01});
  far.Send(Bytes{0xFF});
  // The two sends may arrive as one piece or two, so the callback runs once or twice more, giving
  // at most three calls in all.
  PassesUntil(4);
  EXPECT_EQ(received.bytes, (Bytes{0x90, 0x50, 0x01, 0xFF}));
  EXPECT_LE(received.calls, 3);
}

TEST_F(Rs232Test, TheCallbackRunsAgainOnEveryPassWhileCharactersRemain) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  InstallReceiver();
  // Reading one byte per call leaves bytes waiting, so each following pass calls again: 3 bytes
  // take 3 passes, and a fourth pass finds none.
  received.readAtMost = 1;
  far.Send(Bytes{7, 8, 9});
  ASSERT_TRUE(Waiting(3));
  for (int pass = 1; pass <= 3; ++pass) {
    ProcessSystemEvents();
    EXPECT_EQ(received.calls, pass);
  }
  EXPECT_EQ(received.bytes, (Bytes{7, 8, 9}));
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 3);
}

TEST_F(Rs232Test, NoCallbackRunsOnceRemovedOrClosed) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  InstallReceiver();
  // A null callback removes the receiver, so the byte stays waiting, unread.
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXCHAR, 0, 13, nullptr, nullptr), 0);
  far.Send(Bytes{1});
  ASSERT_TRUE(Waiting(1));
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 0);
  EXPECT_EQ(GetInQLen(kPort), 1);

  // The receiver is reinstalled and then the port is closed: CloseCom removes it, and reopening
  // does not bring it back.
  InstallReceiver();
  ASSERT_EQ(CloseCom(kPort), 0);
  ASSERT_EQ(Open(), 0);
  far.Send(Bytes{2});
  std::this_thread::sleep_for(30ms);
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 0) << "closing removed the callback";
}

// A line hung up stays readable for ever; it must not wake every wait from then on.
TEST_F(Rs232Test, AHungUpLineDoesNotKeepWakingTheEventLoop) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(), 0);
  InstallReceiver();
  // The two 0.1 s waits below must take most of their time; a descriptor that kept reporting
  // readable would end each wait at once.
  far.CloseMaster();
  std::this_thread::sleep_for(30ms);
  ProcessSystemEvents();
  const auto start = std::chrono::steady_clock::now();
  Fl::wait(0.1);
  Fl::wait(0.1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

// A device without a descriptor to watch is asked in turn.
TEST_F(Rs232Test, TheCallbackOfADeviceWithoutDescriptorRunsInsideAPass) {
  InstallFakeAs4();
  ASSERT_EQ(OpenComConfig(4, "", 9600, 0, 8, 1, 1024, 1024), 0);
  ASSERT_EQ(InstallComCallback(4, LWRS_RXCHAR, 0, 0, TakeWaiting, nullptr), 0);
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 0);
  // Bytes appear in the device's queue without any event, and the next pass still finds them.
  fake_->input = {0x90, 0x51, 0xFF};
  ProcessSystemEvents();
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(received.lastPort, 4);
  EXPECT_EQ(received.bytes, (Bytes{0x90, 0x51, 0xFF}));
}

// The far end answers a 137-byte block packet 150 ms after its last byte has left the line, at
// each rate the updater offers; a wait of 50 passes sees the answer. The far end answers at the
// end of the first pass that ends that late, and its answer waits at the port before the next
// pass: what is judged is how long the engine's passes wait, not how soon a thread of the test
// got a core.
TEST_F(Rs232Test, FiftyPassesOutwaitTheLineTimeOfABlockAndAnAnswerAfterIt) {
  pty::PtyPair far(Ports(), kPort);
  for (int baud : {9600, 19200, 38400, 57600, 115200}) {
    received = Received{};
    ASSERT_EQ(Open(baud), 0);
    InstallReceiver();
    // Line time at 10 bits per byte: at 9600 baud, 137 × 10 × 1 000 000 / 9600 gives 142 708 µs,
    // and at 115200 baud it gives 11 892 µs.
    const auto lineTime = std::chrono::microseconds(137LL * 10 * 1000000 / baud);
    Write(Bytes(137, 0x5A));
    const auto due = std::chrono::steady_clock::now() + lineTime + 150ms;
    bool answered = false;
    // The hook runs as each pass ends. The first pass ending at or after due plays the far end: it
    // drains the block and answers with four bytes.
    SetPassHook([&](const PassRecord&) {
      if (answered || std::chrono::steady_clock::now() < due) return;
      answered = true;
      EXPECT_EQ(far.Receive(137, 2s).size(), 137u);
      far.Send(Bytes{0x90, 0x50, 0x01, 0xFF});
      EXPECT_TRUE(Waiting(4));
    });
    // At most 50 passes, the updater's budget for one wait.
    const int passes = PassesUntil(4, 50);
    SetPassHook(nullptr);
    EXPECT_TRUE(answered) << "the passes ended before the answer was due, at " << baud << " baud";
    EXPECT_EQ(received.bytes, (Bytes{0x90, 0x50, 0x01, 0xFF})) << baud << " baud";
    EXPECT_LE(passes, 50);
    ASSERT_EQ(CloseCom(kPort), 0);
  }
}

// Nothing answers: the 50 passes still last until 250 ms after the line time.
TEST_F(Rs232Test, FiftyPassesWithoutAnswerLastTheLineTimeAndTheAllowance) {
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(Open(9600), 0);
  InstallReceiver();
  const auto start = std::chrono::steady_clock::now();
  Write(Bytes(137, 0x5A));
  PassesUntil(1, 50);
  const auto took = std::chrono::steady_clock::now() - start;
  // 137 bytes at 9600 baud take 142 708 µs, so the passes must last at least about 393 ms; staying
  // under 1.5 s shows they do not keep waiting after the window.
  EXPECT_GE(took, std::chrono::microseconds(137 * 10 * 1000000 / 9600) + 250ms);
  EXPECT_LT(took, 1500ms);
  EXPECT_TRUE(received.bytes.empty());
}

// The passes a DSP update runs between its waits (after the announce's answer, after the block's
// answer, after the percentage) do not wait for anything.
TEST_F(Rs232Test, PassesAfterAnAnswerAndAfterAPauseDoNotWait) {
  pty::PtyPair far(Ports(), kPort);
  std::vector<PassRecord> passes;
  SetPassHook([&](const PassRecord& record) { passes.push_back(record); });
  // Pauses pass at once but still close every window, so Sleep costs no time here.
  SetPauseHook([](const Pause&) { return false; });
  for (int baud : {115200, 9600}) {
    ASSERT_EQ(Open(baud), 0);
    InstallReceiver();
    std::vector<PassRecord> idle;
    for (int block = 0; block < 2; ++block) {
      // A short command and a block packet, each answered at once with four bytes.
      for (std::size_t size : {6, 137}) {
        const std::size_t before = received.bytes.size();
        Write(Bytes(size, 0x11));
        // The far end answers at once.
        ASSERT_EQ(far.Receive(size, 2s).size(), size);
        far.Send(Bytes{0x90, 0x50, 0x01, 0xFF});
        ASSERT_TRUE(Waiting(4));
        PassesUntil(before + 4, 50);
        ASSERT_EQ(received.bytes.size(), before + 4);
        passes.clear();
        // The pass right after the one that delivered the answer; its record is the last one in
        // passes.
        ProcessSystemEvents();  // the pass after the answer
        // The pause between the answer and the percentage closes every window.
        Sleep(10);
        idle.push_back(passes.back());
      }
      passes.clear();
      // This pass follows a pause with no write after it, so no window is open.
      ProcessSystemEvents();  // the pass after the percentage
      idle.push_back(passes.back());
    }
    // Two blocks of two writes each give four passes after an answer plus two passes after a
    // percentage.
    ASSERT_EQ(idle.size(), 6u);
    for (const PassRecord& pass : idle) {
      EXPECT_FALSE(pass.waited) << baud << " baud";
      EXPECT_FALSE(pass.ranCallback);
    }
    ASSERT_EQ(CloseCom(kPort), 0);
  }
}

}  // namespace
}  // namespace cvi
