#pragma once

namespace keyloom::platform {

// The system's number for the calling thread, the one its tools show (the
// kernel's thread id on Linux), so a measurement can find the thread there.
// Defined by the backend.
int CurrentSystemThreadId();

}  // namespace keyloom::platform
