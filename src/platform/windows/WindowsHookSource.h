#pragma once

#include <memory>

#include "platform/KeyboardHookSource.h"

namespace keyloom::platform::windows {

// The desktop's low-level keyboard hook (WH_KEYBOARD_LL). The system calls
// it on the thread that installed it, from that thread's message loop, so
// the source installs it from a thread of its own that does nothing but
// serve the hook: the procedure runs there, never waiting for the UI
// thread, and the thread asks for the scheduling of a thread the user's
// timing depends on (MMCSS). The system has one such hook per process for
// keyloom: a second source cannot install while another is installed.
std::unique_ptr<IKeyboardHookSource> MakeWindowsHookSource();

}  // namespace keyloom::platform::windows
