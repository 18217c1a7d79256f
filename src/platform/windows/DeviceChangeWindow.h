#pragma once

#include <functional>
#include <string>

#include "platform/windows/DeviceBroadcast.h"

namespace keyloom::platform::windows {

// A message-only window that receives the device-interface notifications of
// every interface class (the keyboard is told apart by its path later) and
// hands each arrival and removal to `handler`, on the thread that made the
// window, from its message loop. Lives as long as the object.
class DeviceChangeWindow {
 public:
  using Handler = std::function<void(const DeviceInterfaceChange& change)>;

  explicit DeviceChangeWindow(Handler handler);
  ~DeviceChangeWindow();
  DeviceChangeWindow(const DeviceChangeWindow&) = delete;
  DeviceChangeWindow& operator=(const DeviceChangeWindow&) = delete;

  // False when the window or the registration could not be made; then no
  // notification ever arrives.
  bool ok() const { return window_ != nullptr && registration_ != nullptr; }

  // The window's handle (HWND), for whoever sends it messages.
  void* window() const { return window_; }

  // What the window procedure calls; public for the procedure only.
  void OnDeviceChange(uint32_t event, const void* record);

 private:
  Handler handler_;
  void* window_ = nullptr;
  void* registration_ = nullptr;
};

}  // namespace keyloom::platform::windows
