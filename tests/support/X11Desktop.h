#pragma once

#include <xcb/xcb.h>

#include <QProcess>
#include <memory>
#include <string>

namespace keyloom::test {

// A private X11 desktop for a test: an Xvfb of its own (it picks a free
// display and says which) with openbox as its window manager, and a client
// of the test's own that makes windows and focuses them as a task bar does.
// Both processes end with the object.
class X11Desktop {
 public:
  X11Desktop() = default;
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // Starts Xvfb, and openbox when `withWindowManager`. Empty when all runs;
  // else why not (a program missing: the test skips; anything else fails).
  std::string Start(bool withWindowManager = true);
  static bool Available(bool withWindowManager = true);

  const std::string& Display() const { return display_; }

  // A mapped window with WM_CLASS "<instance>\0<windowClass>\0", once the
  // window manager manages it.
  xcb_window_t Window(const std::string& instance, const std::string& windowClass);
  void SetUtf8Title(xcb_window_t window, const std::string& title);
  void SetLatin1Title(xcb_window_t window, const std::string& title);
  void SetPid(xcb_window_t window, uint32_t pid, const std::string& machine);
  // Asks the window manager to focus `window`, as a task bar does.
  void Activate(xcb_window_t window);

  static std::string HostName();

 private:
  xcb_atom_t Atom(const char* name);
  bool WindowManagerRuns();
  void Set(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void* data,
           uint32_t count);

  QProcess server_;
  QProcess manager_;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace keyloom::test
