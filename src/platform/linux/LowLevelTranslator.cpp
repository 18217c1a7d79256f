#include "platform/linux/LowLevelTranslator.h"

#include "platform/KeyTable.h"

namespace keyloom::platform::linux_input {

bool LowLevelTranslator::Translate(int evdevCode, int value, uint32_t timeMs, bool numLock, LowLevelKey* out,
                                   int source) {
  if (value < 0 || value > 2) return false;
  const KeyRow* row = FindKeyByEvdev(evdevCode);
  if (!row) return false;
  return rules_.Make(KeyCodeOf(*row), value != 0, timeMs, numLock, out, source);
}

}  // namespace keyloom::platform::linux_input
