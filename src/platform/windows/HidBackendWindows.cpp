#include "platform/HidBackend.h"
#include "platform/windows/WindowsDeviceNotifier.h"
#include "platform/windows/WindowsHidPlatform.h"

namespace keyloom::platform {
namespace {

// SetupAPI and hid.dll, the device-change window, the low-level keyboard
// hook and SendInput.
class WindowsHidBackend : public HidBackend {
 public:
  HidPlatform& Platform() override { return platform_; }
  VirtualKeyboard* Keyboard() override { return nullptr; }

  std::unique_ptr<DeviceNotifier> CreateDeviceNotifier(QObject* parent) override {
    return std::make_unique<windows::WindowsDeviceNotifier>(parent);
  }

  std::unique_ptr<IKeyboardHookSource> CreateKeyboardHookSource(int32_t vid, int32_t pid) override {
    return platform::CreateKeyboardHookSource(vid, pid);
  }

  std::unique_ptr<IKeyInjector> CreateKeyInjector(IKeyboardHookSource* hook) override {
    return platform::CreateKeyInjector(hook);
  }

 private:
  windows::WindowsHidPlatform platform_;
};

}  // namespace

std::unique_ptr<HidBackend> MakeSystemHidBackend() { return std::make_unique<WindowsHidBackend>(); }

}  // namespace keyloom::platform
