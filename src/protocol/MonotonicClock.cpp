#include "protocol/MonotonicClock.h"

#include <chrono>

namespace keyloom {
namespace {

class SteadyClock : public MonotonicClock {
 public:
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

MonotonicClock& SystemMonotonicClock() {
  static auto* clock = new SteadyClock;
  return *clock;
}

}  // namespace keyloom
