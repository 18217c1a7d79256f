#include "platform/ThreadId.h"

#include <windows.h>

namespace keyloom::platform {

// The id Task Manager, Process Explorer and the debuggers show.
int CurrentSystemThreadId() { return static_cast<int>(GetCurrentThreadId()); }

}  // namespace keyloom::platform
