#include "ui/mainwindow/InstanceMark.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "platform/WindowMark.h"

namespace keyloom {

InstanceMark::InstanceMark(QWidget* window, const QString& instanceName)
    : window_(window), name_(instanceName.toUtf8()) {
  window_->setProperty(name_.constData(), 1);
  if (!platform::SystemWindowsCarryMarks()) return;
  MarkSystemWindow();
  window_->installEventFilter(this);
}

InstanceMark::~InstanceMark() {
  window_->removeEventFilter(this);
  window_->setProperty(name_.constData(), QVariant());
  if (marked_ != 0) platform::UnmarkWindow(marked_, name_.toStdString());
}

void InstanceMark::MarkSystemWindow() {
  // winId() makes the system's window when there is none yet: the mark is
  // there from set-up on, before the window is first shown.
  const auto window = static_cast<uintptr_t>(window_->winId());
  if (window == marked_) return;
  if (marked_ != 0) platform::UnmarkWindow(marked_, name_.toStdString());
  marked_ = platform::MarkWindow(window, name_.toStdString()) ? window : 0;
}

bool InstanceMark::eventFilter(QObject* watched, QEvent* event) {
  // Qt may make the system's window anew (a change of window flags does):
  // the new one is marked like the first.
  if (watched == window_ && event->type() == QEvent::WinIdChange) MarkSystemWindow();
  return QObject::eventFilter(watched, event);
}

}  // namespace keyloom
