#pragma once

#include <memory>

#include "platform/DeviceNotifier.h"
#include "platform/windows/DeviceChangeWindow.h"

namespace keyloom::platform::windows {

// The system's device-interface notifications as DeviceNotifier signals:
// a message-only DeviceChangeWindow made on the notifier's thread, whose
// messages Qt's event loop on that thread dispatches, so each arrival and
// removal is emitted there with the interface path the system broadcast.
class WindowsDeviceNotifier : public DeviceNotifier {
  Q_OBJECT
 public:
  explicit WindowsDeviceNotifier(QObject* parent = nullptr);
  ~WindowsDeviceNotifier() override;

  // False when the window or its registration could not be made; the
  // notifier then stays silent.
  bool Active() const { return window_->ok(); }

  // The window's handle (HWND), for tests that send it device-change messages.
  void* Window() const { return window_->window(); }

 private:
  std::unique_ptr<DeviceChangeWindow> window_;
};

}  // namespace keyloom::platform::windows
