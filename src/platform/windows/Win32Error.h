#pragma once

#include <cstdint>

#include "platform/FileStatus.h"

namespace keyloom::platform::windows {

// The C library's error number for a Windows error code (GetLastError):
// the engine speaks errno (it asks for EEXIST when a backup name is taken,
// and Describe prints strerror), so the Windows backends report in it too.
// EIO for codes without a closer equivalent.
int ErrnoFromWin32Error(uint32_t error);

// The file status a Windows error code stands for, its fault and errno as
// FileStatus::FromErrno gives them.
FileStatus FileStatusFromWin32Error(uint32_t error);

}  // namespace keyloom::platform::windows
