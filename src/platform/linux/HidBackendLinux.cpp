#include "platform/HidBackend.h"
#include "platform/linux/LinuxDeviceNotifier.h"
#include "platform/linux/LinuxHidPlatform.h"

namespace keyloom::platform {
namespace {

// hidraw through hidapi, udev's device notifications, the evdev hook and the
// uinput injector.
class LinuxHidBackend : public HidBackend {
 public:
  HidPlatform& Platform() override { return platform_; }
  VirtualKeyboard* Keyboard() override { return nullptr; }

  std::unique_ptr<DeviceNotifier> CreateDeviceNotifier(QObject* parent) override {
    return std::make_unique<LinuxDeviceNotifier>(parent);
  }

  std::unique_ptr<IKeyboardHookSource> CreateKeyboardHookSource(int32_t vid, int32_t pid) override {
    return platform::CreateKeyboardHookSource(vid, pid);
  }

  std::unique_ptr<IKeyInjector> CreateKeyInjector(IKeyboardHookSource* hook) override {
    return platform::CreateKeyInjector(hook);
  }

 private:
  LinuxHidPlatform platform_;
};

}  // namespace

std::unique_ptr<HidBackend> MakeSystemHidBackend() { return std::make_unique<LinuxHidBackend>(); }

}  // namespace keyloom::platform
