#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "ui/toolkit/SHostWnd.h"
#include "ui/toolkit/Timeline.h"
#include "ui/toolkit/ToolkitFixture.h"

namespace keyloom::ui::test {
namespace {

// An animation that lasts `durationMs` of the timeline's time from its
// start, remembering the time of every frame it is given. `frameCostMs` of
// real work per frame plays a busy machine.
class TimedAnimation : public ITimelineHandler {
 public:
  TimedAnimation(Timeline& timeline, qint64 durationMs, int frameCostMs = 0)
      : timeline_(timeline), duration_(durationMs), frameCost_(frameCostMs) {}
  void Start() {
    startedAt_ = timeline_.Now();
    timeline_.Start(this);
  }
  void OnNextFrame(qint64 nowMs) override {
    frames.push_back(nowMs - startedAt_);
    if (frameCost_ > 0) QThread::msleep(static_cast<unsigned long>(frameCost_));
    if (nowMs - startedAt_ >= duration_) timeline_.Stop(this);
  }
  std::vector<qint64> frames;  // ms since the start

 private:
  Timeline& timeline_;
  qint64 duration_;
  int frameCost_;
  qint64 startedAt_ = 0;
};

void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QTest::qWait(5);
}

using TimelineTest = ToolkitFixture;

TEST_F(TimelineTest, AnIdleWindowShownOrHiddenNeverWakesUp) {
  SHostWnd host(app_);
  EXPECT_FALSE(host.timeline().IsRunning());
  host.show();
  RunEventsFor(50);
  EXPECT_FALSE(host.timeline().IsRunning());
  host.hide();
  RunEventsFor(20);
  EXPECT_FALSE(host.timeline().IsRunning());
}

TEST_F(TimelineTest, RunsOnlyWhileSomethingMovesOnAShownWindowAndAnEndedAnimationLeaves) {
  SHostWnd host(app_);
  TimedAnimation anim(host.timeline(), 60);
  anim.Start();
  EXPECT_TRUE(host.timeline().IsMoving(&anim));
  EXPECT_FALSE(host.timeline().IsRunning());  // hidden: waits for the show
  host.show();
  EXPECT_TRUE(host.timeline().IsRunning());
  host.hide();
  EXPECT_FALSE(host.timeline().IsRunning());
  host.show();
  EXPECT_TRUE(host.timeline().IsRunning());
  QElapsedTimer clock;
  clock.start();
  while (host.timeline().IsMoving(&anim) && clock.elapsed() < 5000) QTest::qWait(5);
  EXPECT_FALSE(host.timeline().IsMoving(&anim));  // it ended and left
  EXPECT_FALSE(host.timeline().IsRunning());
  const size_t frames = anim.frames.size();
  RunEventsFor(40);
  EXPECT_EQ(anim.frames.size(), frames);  // no frame after the end
  anim.Start();  // starts again
  EXPECT_TRUE(host.timeline().IsRunning());
  host.timeline().Stop(&anim);
  EXPECT_FALSE(host.timeline().IsRunning());
}

// Each frame costs 40 ms here, four times the timer's period: counted in
// frames, a 100 ms animation would last ten of them, 400 ms and more.
TEST_F(TimelineTest, ABusyMachineGetsFewerFramesNotASlowerAnimation) {
  SHostWnd host(app_);
  host.show();
  TimedAnimation anim(host.timeline(), 100, 40);
  QElapsedTimer clock;
  clock.start();
  anim.Start();
  while (host.timeline().IsMoving(&anim) && clock.elapsed() < 5000) QTest::qWait(5);
  ASSERT_FALSE(host.timeline().IsMoving(&anim));
  EXPECT_GE(clock.elapsed(), 100);  // never early
  ASSERT_FALSE(anim.frames.empty());
  EXPECT_LE(anim.frames.size(), 5u);
  EXPECT_GE(anim.frames.back(), 100);
  // Frame times follow the real time: each frame is at least a frame's
  // cost after the one before.
  for (size_t i = 1; i < anim.frames.size(); ++i) EXPECT_GE(anim.frames[i] - anim.frames[i - 1], 40) << i;
}

TEST_F(TimelineTest, FramesCarryTheClocksTimeWhichStandsStillWhileTheWindowIsHidden) {
  SHostWnd host(app_);
  qint64 clock = 5000;
  host.timeline().SetClock([&clock] { return clock; });
  host.show();
  TimedAnimation anim(host.timeline(), 1000);
  anim.Start();
  const auto frameAfter = [&](qint64 advanceMs) {
    clock += advanceMs;
    host.timeline().Tick();
    return anim.frames.back();
  };
  EXPECT_EQ(frameAfter(10), 10);
  EXPECT_EQ(frameAfter(250), 260);  // a late frame is at its own time
  host.hide();
  EXPECT_EQ(frameAfter(60000), 260);  // a minute hidden
  host.show();
  EXPECT_EQ(frameAfter(0), 260);
  EXPECT_EQ(frameAfter(40), 300);  // on from where it stopped
  host.timeline().Stop(&anim);
}

TEST_F(TimelineTest, AHandlerStoppedDuringAFrameIsNotCalledAgain) {
  Timeline timeline;
  TimedAnimation second(timeline, 1000);
  struct Stopper : ITimelineHandler {
    Timeline* timeline;
    ITimelineHandler* other;
    void OnNextFrame(qint64) override { timeline->Stop(other); }
  } first;
  first.timeline = &timeline;
  first.other = &second;
  timeline.Start(&first);
  second.Start();
  timeline.Tick();
  EXPECT_TRUE(second.frames.empty());
  EXPECT_FALSE(timeline.IsMoving(&second));
}

}  // namespace
}  // namespace keyloom::ui::test
