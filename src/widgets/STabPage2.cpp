#include "widgets/STabPage2.h"

#include <algorithm>

#include "ui/toolkit/ImageSkin.h"
#include "ui/toolkit/UiApp.h"
#include "widgets/AttributeNumber.h"

namespace keyloom::widgets {

bool STabPage2::SetAttribute(const QString& name, const QString& value) {
  if (name == QLatin1String("ani_in")) {
    enterSkin_ = app().definition().Skin(value);
  } else if (name == QLatin1String("ani_out")) {
    leaveSkin_ = app().definition().Skin(value);
  } else if (name == QLatin1String("iconindex")) {
    iconIndex_ = AttributeNumber(value);
  } else {
    return STabPage::SetAttribute(name, value);
  }
  return true;
}

void STabPage2::StartAnimation(Mode mode, qint64 nowMs) {
  mode_ = mode;
  frame_ = 0;
  startedAt_ = nowMs;
}

bool STabPage2::Advance(qint64 nowMs, int frameDurationMs) {
  if (mode_ == kNone || frameDurationMs <= 0) return false;
  const qint64 due = (nowMs - startedAt_) / frameDurationMs;
  if (due <= frame_) return false;
  if (mode_ == kEntering) {
    // The entering frames stop on the last one and hold it while hovered.
    if (!enterSkin_)
      mode_ = kNone;
    else
      frame_ = static_cast<int>(std::min<qint64>(due, enterSkin_->states() - 1));
  } else if (!leaveSkin_ || due >= leaveSkin_->states() - 1) {
    // The leave skin's last sub-image is never shown: the normal icon
    // comes back in its place.
    mode_ = kNone;
  } else {
    frame_ = static_cast<int>(due);
  }
  return true;
}

bool STabPage2::IsAnimating() const {
  if (mode_ == kEntering) return !enterSkin_ || frame_ < enterSkin_->states() - 1;
  return mode_ == kLeaving;
}

const ui::ImageSkin* STabPage2::ShownAnimationSkin() const {
  if (mode_ == kEntering) return enterSkin_.get();
  if (mode_ == kLeaving) return leaveSkin_.get();
  return nullptr;
}

}  // namespace keyloom::widgets
