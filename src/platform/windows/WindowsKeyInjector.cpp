#include "platform/windows/WindowsKeyInjector.h"

#include "platform/windows/KeyInput.h"

namespace keyloom::platform::windows {
namespace {

class WindowsKeyInjector final : public IKeyInjector {
 public:
  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override {
    if (!IsSendableKey(vk)) return;
    INPUT input = KeyInputFor(vk, scan, flags, extraInfo);
    SendInput(1, &input, sizeof input);
  }

  uint32_t MapVirtualKeyCode(uint32_t code, uint32_t mapType) override {
    if (mapType != kMapVkVkToVsc) return 0;
    return MapVirtualKeyW(code, MAPVK_VK_TO_VSC);
  }
};

}  // namespace

std::unique_ptr<IKeyInjector> MakeWindowsKeyInjector() { return std::make_unique<WindowsKeyInjector>(); }

}  // namespace keyloom::platform::windows
