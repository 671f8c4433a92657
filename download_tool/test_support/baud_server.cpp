#include "download_tool/test_support/baud_server.h"

#include <chrono>

#include "download_tool/com_port.h"

namespace download_test {

// thread_ is declared last, so the thread starts only after the other members are built.
BaudServer::BaudServer(TRunState& run, Refuse refuse)
    : run_(run), refuse_(std::move(refuse)), thread_([this] { Serve(); }) {}

BaudServer::~BaudServer() {
  // The stop flag is checked on every 2 ms turn, so join returns within about one turn.
  stop_ = true;
  thread_.join();
}

std::vector<BaudServer::Request> BaudServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void BaudServer::Serve() {
  while (!stop_) {
    const int rate = run_.BaudRequest;
    if (rate > 0) {
      // The test's refusal is checked first, so a rate it refuses never reaches the port.
      const bool served = !(refuse_ && refuse_(rate)) && SetComBaudRate(run_, rate) == 0;
      {
        std::lock_guard lock(mutex_);
        // The request is recorded before the cell changes, so a test that sees the cell change
        // also sees the request.
        requests_.push_back({rate, served});
      }
      run_.BaudRequest = served ? 0 : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace download_test
