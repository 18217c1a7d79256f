#include <QWinEventNotifier>

#include "platform/SignalWatcher.h"
#include "platform/windows/ConsoleEvents.h"

namespace keyloom::platform {

void CatchTerminationSignals() { windows::CatchConsoleEvents(); }

bool TerminationRequested() { return windows::ConsoleTerminationRequested(); }

bool WaitForTermination(int timeoutMs) { return windows::WaitForConsoleTermination(timeoutMs); }

struct SignalWatcher::Impl {
  QWinEventNotifier* notifier = nullptr;
};

// The console's handler runs on a thread of the system's; the wake event
// carries the request into this thread's event loop, as the signal pipe
// does on Linux. The event resets as the notifier sees it: requests that
// come together may be one signal, or one each, and closing the window
// twice is as good as once.
SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent), impl_(new Impl) {
  CatchTerminationSignals();
  void* wake = windows::ConsoleWakeEvent();
  if (!wake) return;
  impl_->notifier = new QWinEventNotifier(static_cast<Qt::HANDLE>(wake), this);
  connect(impl_->notifier, &QWinEventNotifier::activated, this, [this] { emit terminationRequested(); });
}

// The handler stays installed: a request during the shutdown that follows
// must not cut it short.
SignalWatcher::~SignalWatcher() { delete impl_; }

}  // namespace keyloom::platform
