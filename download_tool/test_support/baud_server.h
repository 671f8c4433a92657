// Serves the run's baud-change requests from a thread of its own, as the window's run loop does:
// a wanted rate is set with SetComBaudRate and the cell goes to 0, or to -1 when it is refused
// (by the port, or because the test refuses that rate).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "download_tool/run_state.h"

namespace download_test {

class BaudServer {
 public:
  using Refuse = std::function<bool(int rate)>;
  explicit BaudServer(TRunState& run, Refuse refuse = nullptr);
  ~BaudServer();
  BaudServer(const BaudServer&) = delete;
  BaudServer& operator=(const BaudServer&) = delete;

  // Every rate asked for, in order, with whether it was served.
  struct Request {
    int rate;
    bool served;
  };
  std::vector<Request> Requests() const;

 private:
  void Serve();

  TRunState& run_;
  Refuse refuse_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace download_test
