#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace keyloom::ui {

// Something that moves on a host window's timeline (an animated picture, a
// tab header's icon). It joins the timeline when it starts to move
// (Timeline::Start) and leaves it when it comes to rest (Timeline::Stop).
class ITimelineHandler {
 public:
  virtual ~ITimelineHandler() = default;
  // A frame at `nowMs` on the timeline's clock. The handler works out where
  // it is from the time, not from the number of frames it was given: frames
  // come late or not at all when the machine is busy.
  virtual void OnNextFrame(qint64 nowMs) = 0;
};

// A host window's timeline. Its timer runs only while the window is shown
// and something has joined, so an idle window, shown or hidden, wakes up 0
// times a second. Its time stands still while the window is hidden: an
// animation goes on where it stopped when the window comes back.
class Timeline : public QObject {
  Q_OBJECT
 public:
  // Milliseconds on a monotonic clock.
  using Clock = std::function<qint64()>;
  // How often the timer asks for frames while something moves.
  static constexpr int kFrameMs = 10;

  Timeline();

  // Another clock (tests drive the time with one); the timeline's time goes
  // on from where it is.
  void SetClock(Clock clock);
  // The time of the frame being drawn, in milliseconds on the timeline.
  qint64 Now() const;

  // `handler` begins to move: it gets frames from the next one on. Joining
  // twice is joining once.
  void Start(ITimelineHandler* handler);
  // `handler` is at rest (or going away): no more frames; the timer stops
  // when nothing is left.
  void Stop(ITimelineHandler* handler);
  bool IsMoving(const ITimelineHandler* handler) const;

  // The host window was shown or hidden.
  void SetShown(bool shown);

  bool IsRunning() const { return timer_.isActive(); }
  // One frame now for everything that moves. The timer calls it; tests call
  // it after moving their clock.
  void Tick();

 private:
  qint64 ReadClock() const;

  std::vector<ITimelineHandler*> handlers_;
  QTimer timer_;
  QElapsedTimer elapsed_;
  Clock clock_;
  bool shown_ = false;
  // Clock time when the window was last hidden, and all the time it spent hidden.
  qint64 hiddenAt_ = 0;
  qint64 hiddenTotal_ = 0;
};

}  // namespace keyloom::ui
