#include "platform/LowLevelKeyRules.h"

#include <iterator>

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

namespace keyloom::platform {

bool LowLevelKeyRules::Make(int32_t keyCode, bool down, uint32_t timeMs, bool numLock, LowLevelKey* out,
                            int source) {
  const KeyRow* row = numLock ? nullptr : FindKeypadNavigationByCode(keyCode);
  if (!row) row = FindKeyByCode(keyCode);
  if (!row) return false;

  if (row->vk == vk::LeftAlt || row->vk == vk::RightAlt || row->vk == vk::LeftCtrl ||
      row->vk == vk::RightCtrl) {
    if (down) {
      heldModifiers_.insert({source, row->vk});
    } else {
      heldModifiers_.erase({source, row->vk});
    }
  }
  const bool alt = Held(vk::LeftAlt) || Held(vk::RightAlt);
  const bool ctrl = Held(vk::LeftCtrl) || Held(vk::RightCtrl);

  const bool system = !ctrl && (alt || row->vk == vk::F10);
  LowLevelKey key;
  if (down) {
    key.message = system ? kWmSysKeyDown : kWmKeyDown;
  } else {
    key.message = system ? kWmSysKeyUp : kWmKeyUp;
  }
  key.event.vkCode = row->vk;
  key.event.scanCode = row->scan;
  key.event.flags = (row->extended ? kLlkhfExtended : 0u) | (alt ? kLlkhfAltDown : 0u) |
                    (down ? 0u : kLlkhfUp);
  key.event.time = timeMs;
  key.event.dwExtraInfo = 0;
  *out = key;
  return true;
}

void LowLevelKeyRules::Forget(int source) {
  for (auto it = heldModifiers_.begin(); it != heldModifiers_.end();) {
    it = it->first == source ? heldModifiers_.erase(it) : std::next(it);
  }
}

bool LowLevelKeyRules::Held(uint32_t vk) const {
  for (const auto& [source, held] : heldModifiers_) {
    if (held == vk) return true;
  }
  return false;
}

}  // namespace keyloom::platform
