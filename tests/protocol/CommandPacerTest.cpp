#include <gtest/gtest.h>

#include "protocol/CommandPacer.h"

namespace keyloom {
namespace {

// A clock that moves only when the test moves it.
class HandClock : public MonotonicClock {
 public:
  int64_t NowMs() override { return now; }
  int64_t now = 1000000;
};

struct Wait {
  const char* name;
  int64_t sinceLastMs;  // now minus the last command's time
  int64_t remainingMs;
};

class CommandPacerWait : public ::testing::TestWithParam<Wait> {};

TEST_P(CommandPacerWait, IsTheRestOfTheGapAndNeverLonger) {
  HandClock clock;
  CommandPacer pacer(clock);
  pacer.SetNow();
  clock.now += GetParam().sinceLastMs;
  EXPECT_EQ(pacer.RemainingMs(), GetParam().remainingMs);
}

INSTANTIATE_TEST_SUITE_P(Gaps, CommandPacerWait,
                         ::testing::Values(Wait{"RightAfter", 0, 100}, Wait{"ThirtyMsLater", 30, 70},
                                           Wait{"JustBeforeTheGapEnds", 99, 1}, Wait{"TheGapPassed", 100, 0},
                                           Wait{"LongAfter", 5000, 0},
                                           // A clock read behind the last command waits the plain
                                           // gap, not five seconds.
                                           Wait{"ClockBehindTheLastCommand", -5000, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandPacer, AFreshPacerLetsTheFirstCommandGoAtOnce) {
  HandClock clock;
  CommandPacer pacer(clock);
  EXPECT_EQ(pacer.RemainingMs(), 0);
}

}  // namespace
}  // namespace keyloom
