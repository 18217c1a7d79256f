#pragma once

#include <memory>

#include "platform/Shell.h"

namespace keyloom::platform::windows {

// ShellExecuteW and LockWorkStation. The UI thread has initialised COM
// before any key assignment runs, as some shell handlers need.
std::unique_ptr<IShell> MakeWindowsShell();

}  // namespace keyloom::platform::windows
