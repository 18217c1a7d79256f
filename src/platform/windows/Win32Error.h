#pragma once

#include <cstdint>

#include "platform/FileStatus.h"

namespace keyloom::platform::windows {

// The file fault a Windows error code (GetLastError) stands for. The code
// itself is kept in `error`, so a report can still name it.
FileStatus FileStatusFromWin32Error(uint32_t error);

}  // namespace keyloom::platform::windows
