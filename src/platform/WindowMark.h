#pragma once

#include <cstdint>
#include <string>

namespace keyloom::platform {

// The mark a running keyloom leaves on its main window from its set-up until
// it goes, so that a later start finds it: a property named with the
// instance name. Qt's own property on the widget is the mark every system
// shares; where the system has window properties of its own (Windows:
// SetPropW), the system's window gets one of the same name too, so the
// window can be found from outside the process. `nativeWindow` is the
// system's handle of the top-level window (QWidget::winId()).

// Whether the system's windows carry marks of their own (Windows): only
// then is the system's window asked for (and so made) to be marked.
bool SystemWindowsCarryMarks();

// True when the system's window carries the mark now (or the system keeps
// no marks of its own).
bool MarkWindow(uintptr_t nativeWindow, const std::string& name);

// Takes the mark away again; nothing happens for an unmarked window.
void UnmarkWindow(uintptr_t nativeWindow, const std::string& name);

// What a second start does itself when the running keyloom does not answer
// it: every top-level window of the desktop that carries the mark `name`,
// in window order, is restored when minimised, shown when hidden, and
// brought to the front. Returns how many were found; always 0 where the
// system's windows carry no marks.
int RaiseMarkedWindows(const std::string& name);

}  // namespace keyloom::platform
