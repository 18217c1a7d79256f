#include "platform/WindowMark.h"

namespace keyloom::platform {

// X11 and Wayland windows carry no property another keyloom looks for: the
// widget's own Qt property is the mark, and the instance socket asks for it.
bool SystemWindowsCarryMarks() { return false; }

bool MarkWindow(uintptr_t, const std::string&) { return true; }

void UnmarkWindow(uintptr_t, const std::string&) {}

int RaiseMarkedWindows(const std::string&) { return 0; }

}  // namespace keyloom::platform
