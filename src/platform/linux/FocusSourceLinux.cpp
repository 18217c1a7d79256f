#include <cstdlib>

#include "platform/FocusSource.h"
#include "platform/linux/X11FocusSource.h"

namespace keyloom::platform {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// An X11 session's window manager says which window is active. A Wayland
// session's X server (Xwayland) sees only the windows of X11 programs, so
// it cannot tell: no source there yet.
std::unique_ptr<IFocusSource> MakeSystemFocusSource() {
  if (Set("WAYLAND_DISPLAY") || !Set("DISPLAY")) return nullptr;
  return MakeX11FocusSource();
}

}  // namespace keyloom::platform
