#include "platform/windows/DeviceChangeWindow.h"

#include <windows.h>

#include <dbt.h>

namespace keyloom::platform::windows {
namespace {

constexpr wchar_t kWindowClass[] = L"keyloom-device-change";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    auto* owner = reinterpret_cast<DeviceChangeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner) owner->OnDeviceChange(static_cast<uint32_t>(wParam), reinterpret_cast<const void*>(lParam));
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
  // Registered once per process; a second registration would fail.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

DeviceChangeWindow::DeviceChangeWindow(Handler handler) : handler_(std::move(handler)) {
  if (!RegisterWindowClass()) return;
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
  // The HID class in the filter, and every class by the flag: the path
  // decides which notification is the keyboard's.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  registration_ = RegisterDeviceNotificationW(window, &filter,
                                              DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

DeviceChangeWindow::~DeviceChangeWindow() {
  if (registration_) UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(registration_));
  if (window_) {
    SetWindowLongPtrW(static_cast<HWND>(window_), GWLP_USERDATA, 0);
    DestroyWindow(static_cast<HWND>(window_));
  }
}

void DeviceChangeWindow::OnDeviceChange(uint32_t event, const void* record) {
  if (const auto change = ParseDeviceBroadcast(event, record)) handler_(*change);
}

}  // namespace keyloom::platform::windows
