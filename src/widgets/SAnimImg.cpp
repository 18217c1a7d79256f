#include "widgets/SAnimImg.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "ui/toolkit/ImageSkin.h"
#include "ui/toolkit/SHostWnd.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/AttributeNumber.h"

namespace keyloom::widgets {

SAnimImg::SAnimImg(ui::UiApp& app, QWidget* parent) : SWindow(app, parent) { setAttribute(Qt::WA_Hover); }

SAnimImg::~SAnimImg() {
  if (timeline_ != nullptr) timeline_->Stop(this);
}

bool SAnimImg::SetAttribute(const QString& name, const QString& value) {
  if (name == QLatin1String("interval")) {
    interval_ = AttributeNumber(value);
  } else if (name == QLatin1String("autorun")) {
    autorun_ = AttributeNumber(value);
  } else if (name == QLatin1String("ani_in")) {
    enterSkin_ = app().definition().Skin(value);
  } else if (name == QLatin1String("ani_out")) {
    leaveSkin_ = app().definition().Skin(value);
  } else {
    if (name == QLatin1String("size")) {
      // Remembered for the desired size; the base places the widget.
      const QStringList parts = value.split(',');
      layoutWidth_ = std::max(0, parts.value(0).trimmed().toInt());
      layoutHeight_ = std::max(0, parts.value(1).trimmed().toInt());
    }
    return SWindow::SetAttribute(name, value);
  }
  return true;
}

void SAnimImg::OnLayoutLoaded() {
  if (ui::SHostWnd* host = GetHostWnd(); host != nullptr && timeline_ == nullptr) timeline_ = &host->timeline();
  if (autorun_ >= 0) {
    delayPending_ = true;
    delayLimit_ = static_cast<qint64>(autorun_) * 1000;
    delayStart_ = Now();
  }
  StartAnimating();
}

qint64 SAnimImg::Now() const { return timeline_ != nullptr ? timeline_->Now() : 0; }

qint64 SAnimImg::StepMs() const {
  // Whole frames of the timeline, as skins have always been timed: 35 ms
  // shows each frame 40 ms, 0 a frame each.
  constexpr qint64 kFrame = ui::Timeline::kFrameMs;
  const qint64 frames = interval_ <= kFrame ? 1 : (static_cast<qint64>(interval_) + kFrame - 1) / kFrame;
  return frames * kFrame;
}

void SAnimImg::OnNextFrame(qint64 nowMs) {
  // The steps and the end of the wait that fell due since the last frame,
  // in their order; a step before the wait's end when both fall together.
  for (;;) {
    const bool stepDue = ModeMoves() && stepDue_ <= nowMs;
    const qint64 delayEnd = delayStart_ + delayLimit_;
    const bool delayDue = delayPending_ && delayEnd <= nowMs;
    if (stepDue && (!delayDue || stepDue_ <= delayEnd)) {
      const qint64 at = stepDue_;
      stepDue_ += StepMs();
      FrameStep(at);
    } else if (delayDue) {
      // The enter sequence starts by itself; its first frame is the picture
      // at rest, so nothing needs drawing yet.
      delayPending_ = false;
      frame_ = 0;
      mode_ = kEnter;
      stepDue_ = delayEnd + StepMs();
    } else {
      break;
    }
  }
  if (timeline_ != nullptr && !IsAnimating()) timeline_->Stop(this);
}

void SAnimImg::FrameStep(qint64 atMs) {
  if (mode_ == kEnter) {
    if (!enterSkin_) return;
    ++frame_;
    if (frame_ < enterSkin_->states()) {
      update();
      return;
    }
    if (autorun_ < 0) {
      // The last enter frame stays while the mouse is over the picture.
      frame_ = enterSkin_->states() - 1;
      if (hoverCount_ <= 0 && leaveSkin_) {
        mode_ = kLeave;
        frame_ = 0;
      }
    } else {
      if (autorun_ == 0) frame_ = 0;
      mode_ = kRest;
      // The next run waits from the end of this one (or, when the mouse
      // started this one, from the hover).
      if (!delayPending_) {
        delayPending_ = true;
        delayStart_ = atMs;
      }
    }
    update();
  } else if (mode_ == kLeave) {
    if (!leaveSkin_) return;
    // The last leave frame stays on screen until something repaints.
    if (frame_ >= leaveSkin_->states() - 1) {
      mode_ = kRest;
      return;
    }
    ++frame_;
    update();
  }
}

bool SAnimImg::HoldsLastEnterFrame() const {
  return mode_ == kEnter && autorun_ < 0 && enterSkin_ && frame_ >= enterSkin_->states() - 1 &&
         (hoverCount_ > 0 || !leaveSkin_);
}

bool SAnimImg::ModeMoves() const {
  // Without the skin of its sequence a mode changes nothing, and a held last
  // frame changes only through a hover or a leave.
  if (mode_ == kEnter) return enterSkin_ && !HoldsLastEnterFrame();
  if (mode_ == kLeave) return static_cast<bool>(leaveSkin_);
  return false;
}

bool SAnimImg::IsAnimating() const { return delayPending_ || ModeMoves(); }

void SAnimImg::StartAnimating() {
  if (timeline_ != nullptr && IsAnimating()) timeline_->Start(this);
}

QSize SAnimImg::sizeHint() const {
  if (!enterSkin_) return {0, 0};
  QSize size = enterSkin_->StateSize();
  if (layoutWidth_ > 0) size.setWidth(layoutWidth_);
  if (layoutHeight_ > 0) size.setHeight(layoutHeight_);
  return size;
}

void SAnimImg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (mode_ == kEnter && enterSkin_)
    enterSkin_->Draw(painter, rect(), frame_);
  else if (mode_ == kLeave && leaveSkin_)
    leaveSkin_->Draw(painter, rect(), frame_);
  else if (enterSkin_)
    enterSkin_->Draw(painter, rect(), 0);
}

void SAnimImg::enterEvent(QEnterEvent* event) {
  ++hoverCount_;
  mode_ = kEnter;
  frame_ = 0;
  stepDue_ = Now() + StepMs();
  delayStart_ = Now();
  update();
  StartAnimating();
  SWindow::enterEvent(event);
}

void SAnimImg::leaveEvent(QEvent* event) {
  // The leave sequence starts at the next frame step, not here; a picture
  // that was holding its last frame takes that step a whole interval on.
  --hoverCount_;
  if (timeline_ != nullptr && !timeline_->IsMoving(this)) stepDue_ = Now() + StepMs();
  StartAnimating();
  SWindow::leaveEvent(event);
}

}  // namespace keyloom::widgets
