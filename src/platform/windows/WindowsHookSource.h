#pragma once

#include <memory>

#include "platform/KeyboardHookSource.h"

namespace keyloom::platform::windows {

// The desktop's low-level keyboard hook (WH_KEYBOARD_LL). The system calls
// it on the thread that installed it, from that thread's message loop, so
// the procedure runs on the UI thread as the engine expects. The system has
// one such hook per process for keyloom: a second source cannot install
// while another is installed.
std::unique_ptr<IKeyboardHookSource> MakeWindowsHookSource();

}  // namespace keyloom::platform::windows
