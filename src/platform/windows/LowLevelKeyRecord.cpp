#include "platform/windows/LowLevelKeyRecord.h"

namespace keyloom::platform::windows {

bool IsOwnInjectedKey(const KBDLLHOOKSTRUCT& record) {
  return (record.flags & kLlkhfInjected) != 0 && record.dwExtraInfo == kKeyloomExtraInfo;
}

int32_t KeyCodeOf(const KBDLLHOOKSTRUCT& record) {
  return static_cast<int32_t>(record.vkCode & 0xFF) + ((record.flags & kLlkhfExtended) ? 0x100 : 0);
}

}  // namespace keyloom::platform::windows
