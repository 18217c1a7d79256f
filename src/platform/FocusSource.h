#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace keyloom::platform {

// The window that has the keyboard's focus, as the desktop names it. Every
// text is UTF-8; a part the desktop does not tell is empty (0 for the pid).
// All parts empty: no window has the focus (the desktop itself, say).
struct FocusedWindow {
  std::string appId;        // the Wayland app id
  std::string instance;     // the X11 WM_CLASS's instance part
  std::string windowClass;  // the X11 WM_CLASS's class part
  std::string exe;          // the executable's file name, without its folder
  std::string title;
  int64_t pid = 0;

  bool operator==(const FocusedWindow&) const = default;
};

// Tells which window has the focus as it changes, without polling: a source
// waits on the desktop's own notifications and reports the window focused
// when it starts and then each change (a change of the focused window's
// title or class too), from a thread of its own. An idle desktop wakes it
// up 0 times a second.
class IFocusSource {
 public:
  using Listener = std::function<void(const FocusedWindow&)>;

  virtual ~IFocusSource() = default;

  // The source's name for the status and the profile dialog ("x11", ...).
  virtual const char* Name() const = 0;
  // Starts watching. False when this desktop cannot tell, with the reason
  // in one line in `reason`; nothing is then running.
  virtual bool Start(Listener listener, std::string* reason) = 0;
  // Stops watching: once it returns, the listener is not running and is not
  // called again. Safe to call when not started.
  virtual void Stop() = 0;
};

// The focus source of this desktop, which the system's backend picks; null
// when keyloom cannot tell the focused window here.
std::unique_ptr<IFocusSource> MakeSystemFocusSource();

}  // namespace keyloom::platform
