#pragma once

#include <cstdint>

#include "platform/LowLevelKeyRules.h"

namespace keyloom::platform::linux_input {

// Turns evdev key events of one keyboard into low-level hook records: each
// evdev code becomes its key code once, through the key table, and the
// portable rules (LowLevelKeyRules) shape the record and keep the modifier
// state. An auto-repeat (value 2) is another key down.
class LowLevelTranslator {
 public:
  // False (and `out` untouched) for codes without a virtual-key code and for
  // values other than 0, 1 and 2; the caller passes such events on unasked.
  bool Translate(int evdevCode, int value, uint32_t timeMs, bool numLock, LowLevelKey* out,
                 int source = 0);

  // Forgets the modifiers `source` held (its device went away).
  void Forget(int source) { rules_.Forget(source); }

 private:
  LowLevelKeyRules rules_;
};

}  // namespace keyloom::platform::linux_input
