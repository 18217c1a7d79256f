#pragma once

#include <memory>

#include "ui/toolkit/SWindow.h"
#include "ui/toolkit/Timeline.h"

namespace keyloom::ui {
class ImageSkin;
}

namespace keyloom::widgets {

// A picture that plays a short frame animation ("anmimg"): the "enter"
// sequence when the mouse comes over it (or by itself every few seconds)
// and the "leave" sequence after the mouse has gone. The frames are the
// sub-images of two skins; at rest it shows the enter skin's first one.
//
// Layout attributes: interval (ms each frame stays, 50), autorun (-1: play
// on hover only; 0 or more: play the enter sequence by itself that many
// seconds after the previous run ended), ani_in and ani_out (the skins).
// Numbers are decimal or "0x" hexadecimal.
//
// It moves on its host window's timeline, joining it while something can
// change and leaving it at rest, so a picture at rest costs its window no
// wake-ups. Each frame step and the autorun wait are points in time: a
// late frame catches up with the steps that fell due, so the pace holds
// when the machine is busy.
class SAnimImg : public ui::SWindow, public ui::ITimelineHandler {
  Q_OBJECT
  KEYLOOM_WIDGET_CLASS(ui::SWindow, "anmimg")
 public:
  enum Mode { kRest = 0, kEnter = 1, kLeave = 2 };

  SAnimImg(ui::UiApp& app, QWidget* parent);
  ~SAnimImg() override;

  bool SetAttribute(const QString& name, const QString& value) override;
  void OnLayoutLoaded() override;

  void OnNextFrame(qint64 nowMs) override;
  // True while time alone can change what it shows (a held last enter frame
  // changes only through a hover or a leave).
  bool IsAnimating() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // One step of the current sequence, due at `atMs`.
  void FrameStep(qint64 atMs);
  // Joins the timeline when time can change something now.
  void StartAnimating();
  // A mode whose steps change something.
  bool ModeMoves() const;
  // How long a frame step lasts: `interval` in whole frames of the timeline.
  qint64 StepMs() const;
  qint64 Now() const;
  // Holding the last enter frame while nothing can end the hold but a
  // hover or a leave, which wake the timeline themselves.
  bool HoldsLastEnterFrame() const;

  int interval_ = 50;
  int autorun_ = -1;
  qint64 delayLimit_ = 0;
  bool delayPending_ = false;
  int hoverCount_ = 0;
  int mode_ = kRest;
  int frame_ = 0;
  // When the next frame step falls due, and when the autorun wait began.
  qint64 stepDue_ = 0;
  qint64 delayStart_ = 0;
  std::shared_ptr<ui::ImageSkin> enterSkin_;
  std::shared_ptr<ui::ImageSkin> leaveSkin_;
  // The layout's explicit width and height; 0 where it gives none.
  int layoutWidth_ = 0;
  int layoutHeight_ = 0;
  ui::Timeline* timeline_ = nullptr;
};

}  // namespace keyloom::widgets
