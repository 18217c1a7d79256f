#include "platform/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace keyloom::platform {

int CurrentSystemThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

}  // namespace keyloom::platform
