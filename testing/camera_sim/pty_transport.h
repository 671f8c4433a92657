// The camera at the far end of a pseudo-terminal: the slave is reachable as <ports>/COMn; each
// chunk the program writes is heard at the rate the program had set on the line when it was
// read (standard or custom); answers are written to the master, garbled when sent at a rate
// other than the program's. The device going away (a fault) closes the master.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/line.h"
#include "testing/pty/pty_pair.h"

namespace camera_sim {

class PtyTransport {
 public:
  // Throws std::system_error when no pseudo-terminal or link can be made.
  PtyTransport(Camera& camera, const std::filesystem::path& portsFolder, int comNumber);
  // Stops listening and removes the link.
  ~PtyTransport();
  PtyTransport(const PtyTransport&) = delete;
  PtyTransport& operator=(const PtyTransport&) = delete;

  const std::string& SlavePath() const { return pair_.SlavePath(); }
  const std::filesystem::path& LinkPath() const { return pair_.LinkPath(); }

 private:
  void Listen();
  int ProgramRate();  // with mutex_ held
  void ToProgram(std::span<const uint8_t> bytes, int rate);
  void GoAway();

  Camera& camera_;
  pty::PtyPair pair_;
  std::mutex mutex_;  // the master's writes and its closing
  Garbler garbler_;
  int last_rate_;
  int stop_pipe_[2] = {-1, -1};
  std::thread listener_;
};

}  // namespace camera_sim
