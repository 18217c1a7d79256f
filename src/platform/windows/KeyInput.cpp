#include "platform/windows/KeyInput.h"

namespace keyloom::platform::windows {

bool IsSendableKey(uint8_t vk) { return vk != 0 && vk != 0xFF; }

INPUT KeyInputFor(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags & kKeyEventFlags;
  input.ki.time = 0;  // the system stamps it
  input.ki.dwExtraInfo = static_cast<ULONG_PTR>(extraInfo);
  return input;
}

}  // namespace keyloom::platform::windows
