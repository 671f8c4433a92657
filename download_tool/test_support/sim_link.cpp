/*
 * Carries bytes between the pseudo-terminal and the simulated camera. The camera's sender writes
 * to the master unless it has closed. A carrier thread polls the master every millisecond and
 * passes what it reads on with the slave's current baud. The vanish handler closes the master
 * under the same mutex the sender uses.
 */
#include "download_tool/test_support/sim_link.h"

#include <chrono>

namespace download_test {

SimLink::SimLink(pty::PtyPair& far, camera_sim::Camera& camera) : far_(far), camera_(camera) {
  camera_.SetSender([this](std::span<const uint8_t> bytes, int) {
    std::lock_guard lock(masterMutex_);
    if (!closed_) far_.Send(bytes);
  });
  thread_ = std::thread([this] { Carry(); });
}

SimLink::~SimLink() {
  stop_ = true;
  // The thread is joined before the sender is cleared, so the carrier cannot run while the sender
  // goes.
  thread_.join();
  camera_.SetSender(nullptr);
}

void SimLink::Carry() {
  camera_.SetVanishHandler([this] {
    std::lock_guard lock(masterMutex_);
    closed_ = true;
    far_.CloseMaster();
  });
  while (!stop_) {
    {
      std::lock_guard lock(masterMutex_);
      // Once the camera has vanished, the carrier ends on its own without waiting for stop_.
      if (closed_) return;
    }
    const std::vector<uint8_t> bytes = far_.Receive(4096, std::chrono::milliseconds(1));
    // The baud is read at each read, so a rate the program sets applies to the next bytes.
    if (!bytes.empty()) camera_.Receive(bytes, far_.SlaveLine().settings.baud);
  }
}

}  // namespace download_test
