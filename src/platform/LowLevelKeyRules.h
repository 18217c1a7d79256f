#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/KeyboardHookSource.h"

namespace keyloom::platform {

// One key event as the system's low-level keyboard hook reports it.
struct LowLevelKey {
  uint32_t message = 0;  // kWmKeyDown, kWmKeyUp, kWmSysKeyDown or kWmSysKeyUp
  KBDLLHOOKSTRUCT event;
};

// Turns key events, named by key code (the virtual-key code, plus 0x100 for
// the extended variant), into the records a low-level hook reports, keeping
// the modifier state the message and flag rules depend on:
// - The record names the key as the hook does: the generic Shift, Ctrl and
//   Alt as their sided keys (the extended variant of Ctrl and Alt as the
//   right-hand ones), with the key table's scan code and extended flag.
// - The keypad follows Num Lock as the system does: with Num Lock off its
//   digits and dot report the navigation keys, not extended.
// - Alt (either side) held, Ctrl not held: kWmSysKeyDown / kWmSysKeyUp, also
//   for the Alt key itself going down; Alt's own release is kWmKeyUp unless
//   the other Alt is still held.
// - F10 without Ctrl is a system key on its own.
// - kLlkhfAltDown whenever an Alt is held after the event.
// Every backend names its system's keys once through the key table and
// hands them here, so a key reports the same record on every system.
//
// Modifier state is shared by all sources (the interfaces of one keyboard,
// the keyboards of a desk), as the system's key state is: Alt on one source
// makes a key of another a system key.
class LowLevelKeyRules {
 public:
  // False (and `out` untouched) for key codes the key table lacks; the
  // caller passes such events on unasked. An auto-repeat is another down.
  bool Make(int32_t keyCode, bool down, uint32_t timeMs, bool numLock, LowLevelKey* out, int source = 0);

  // Forgets the modifiers `source` held (its device went away).
  void Forget(int source);

 private:
  bool Held(uint32_t vk) const;

  std::set<std::pair<int, uint32_t>> heldModifiers_;  // (source, sided virtual-key code)
};

}  // namespace keyloom::platform
