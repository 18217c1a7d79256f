#include "platform/windows/LowLevelKeyRecord.h"

namespace keyloom::platform::windows {

bool IsOwnInjectedKey(const KBDLLHOOKSTRUCT& record) {
  return (record.flags & kLlkhfInjected) != 0 && record.dwExtraInfo == kKeyloomExtraInfo;
}

}  // namespace keyloom::platform::windows
