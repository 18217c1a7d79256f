#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keyloom::platform::windows {

// Every top-level window of the desktop, of any process, that carries the
// property `name` (platform/WindowMark.h), in the system's window order
// (top of the stack first).
std::vector<uintptr_t> MarkedTopLevelWindows(const std::string& name);

}  // namespace keyloom::platform::windows
