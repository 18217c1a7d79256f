#include "ui/toolkit/Timeline.h"

#include <algorithm>

namespace keyloom::ui {

Timeline::Timeline() {
  elapsed_.start();
  timer_.setInterval(kFrameMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Timeline::Tick);
  hiddenAt_ = ReadClock();
}

qint64 Timeline::ReadClock() const { return clock_ ? clock_() : elapsed_.elapsed(); }

void Timeline::SetClock(Clock clock) {
  const qint64 now = Now();
  clock_ = std::move(clock);
  // Rebased so that Now() goes on from `now`.
  if (!shown_) hiddenAt_ = ReadClock();
  hiddenTotal_ = (shown_ ? ReadClock() : hiddenAt_) - now;
}

qint64 Timeline::Now() const { return (shown_ ? ReadClock() : hiddenAt_) - hiddenTotal_; }

void Timeline::Start(ITimelineHandler* handler) {
  if (handler == nullptr) return;
  if (!IsMoving(handler)) handlers_.push_back(handler);
  if (shown_ && !timer_.isActive()) timer_.start();
}

void Timeline::Stop(ITimelineHandler* handler) {
  std::erase(handlers_, handler);
  if (handlers_.empty()) timer_.stop();
}

bool Timeline::IsMoving(const ITimelineHandler* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void Timeline::SetShown(bool shown) {
  if (shown != shown_) {
    if (shown)
      hiddenTotal_ += ReadClock() - hiddenAt_;
    else
      hiddenAt_ = ReadClock();
    shown_ = shown;
  }
  if (!shown_ || handlers_.empty())
    timer_.stop();
  else if (!timer_.isActive())
    timer_.start();
}

void Timeline::Tick() {
  const qint64 now = Now();
  // A frame may stop other handlers (its own widget going away): walk a
  // copy and skip those that left. One that joins during the frame gets
  // the next.
  const std::vector<ITimelineHandler*> handlers = handlers_;
  for (ITimelineHandler* handler : handlers) {
    if (IsMoving(handler)) handler->OnNextFrame(now);
  }
  if (handlers_.empty()) timer_.stop();
}

}  // namespace keyloom::ui
