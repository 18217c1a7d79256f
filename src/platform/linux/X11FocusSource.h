#pragma once

#include <memory>
#include <string>

#include "platform/FocusSource.h"

namespace keyloom::platform {

// The focused window of an X11 desktop whose window manager keeps
// _NET_ACTIVE_WINDOW on the root window, as every EWMH window manager does.
// A connection of its own to `display` ($DISPLAY when empty) waits for the
// root window's property changes; the active window's WM_CLASS, title
// (_NET_WM_NAME, else WM_NAME) and _NET_WM_PID are read when it changes, and
// its title and class are followed while it stays active. The executable
// is the link /proc/<pid>/exe, read only when the window's client runs on
// this machine (WM_CLIENT_MACHINE) and the process is the user's to see.
std::unique_ptr<IFocusSource> MakeX11FocusSource(std::string display = {});

}  // namespace keyloom::platform
