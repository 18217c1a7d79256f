#include "actions/HeldKeyTracker.h"

#include <algorithm>

#include "platform/VirtualKeys.h"

namespace keyloom {

void HeldKeyTracker::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) {
  // Under the lock, so the record and the events leave in the same order
  // when both threads send.
  if (!injector_) return;
  std::lock_guard lock(mutex_);
  // The extended and the plain key of one virtual-key code are two keys
  // (the keypad's Enter and the main one): each is released for itself.
  const uint32_t extended = flags & platform::kKeyEventFExtendedKey;
  auto it = std::find_if(held_.begin(), held_.end(),
                         [vk, extended](const Held& h) { return h.vk == vk && h.flags == extended; });
  if (flags & platform::kKeyEventFKeyUp) {
    if (it != held_.end()) held_.erase(it);
  } else if (it == held_.end()) {
    held_.push_back({vk, scan, extended});
  }
  injector_->KeybdEvent(vk, scan, flags, extraInfo);
}

uint32_t HeldKeyTracker::MapVirtualKeyCode(uint32_t code, uint32_t mapType) {
  return injector_ ? injector_->MapVirtualKeyCode(code, mapType) : 0;
}

int HeldKeyTracker::ReleaseAll() {
  std::lock_guard lock(mutex_);
  const int count = static_cast<int>(held_.size());
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    injector_->KeybdEvent(it->vk, it->scan, it->flags | platform::kKeyEventFKeyUp,
                         platform::kKeyloomExtraInfo);
  }
  held_.clear();
  return count;
}

std::vector<uint32_t> HeldKeyTracker::HeldKeys() const {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> keys;
  for (const Held& h : held_) keys.push_back(h.vk | (h.flags ? vk::kExtended : 0u));
  return keys;
}

}  // namespace keyloom
