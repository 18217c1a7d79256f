#include "platform/FocusSource.h"

namespace keyloom::platform {

// The foreground window's events (SetWinEventHook) are not followed yet:
// profiles change only when chosen.
std::unique_ptr<IFocusSource> MakeSystemFocusSource() { return nullptr; }

}  // namespace keyloom::platform
