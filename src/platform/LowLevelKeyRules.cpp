#include "platform/LowLevelKeyRules.h"

#include <iterator>

#include "platform/KeyTable.h"

namespace keyloom::platform {
namespace {

constexpr uint32_t kVkLeftControl = 0xA2;
constexpr uint32_t kVkRightControl = 0xA3;
constexpr uint32_t kVkLeftAlt = 0xA4;
constexpr uint32_t kVkRightAlt = 0xA5;
constexpr uint32_t kVkF10 = 0x79;

}  // namespace

bool LowLevelKeyRules::Make(int32_t keyCode, bool down, uint32_t timeMs, bool numLock, LowLevelKey* out,
                            int source) {
  const KeyRow* row = numLock ? nullptr : FindKeypadNavigationByCode(keyCode);
  if (!row) row = FindKeyByCode(keyCode);
  if (!row) return false;

  if (row->vk == kVkLeftAlt || row->vk == kVkRightAlt || row->vk == kVkLeftControl ||
      row->vk == kVkRightControl) {
    if (down) {
      heldModifiers_.insert({source, row->vk});
    } else {
      heldModifiers_.erase({source, row->vk});
    }
  }
  const bool alt = Held(kVkLeftAlt) || Held(kVkRightAlt);
  const bool ctrl = Held(kVkLeftControl) || Held(kVkRightControl);

  const bool system = !ctrl && (alt || row->vk == kVkF10);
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
