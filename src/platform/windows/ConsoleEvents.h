#pragma once

// The console's termination requests (Ctrl+C, Ctrl+Break, the console window
// closed, log-off, shut-down), caught through SetConsoleCtrlHandler: the
// Windows side of platform/SignalWatcher.h, free of Qt.
namespace keyloom::platform::windows {

// Installs the handler, once for the process; safe to call again. From
// then on a request no longer ends the process: it is only noted, and the
// program ends at a moment of its choosing. For the console window closed,
// log-off and shut-down the system ends the process once the handler
// returns, so the handler keeps it alive until the process ends by itself
// or the system's own time-out runs out.
void CatchConsoleEvents();

// True once a request has arrived since CatchConsoleEvents.
bool ConsoleTerminationRequested();

// Waits up to `timeoutMs` for a request (at once when one has already
// arrived) and says whether one did.
bool WaitForConsoleTermination(int timeoutMs);

// An auto-reset event (a HANDLE) set at every request, for the one watcher
// that turns requests into a signal of the event loop; a request made
// before anyone waits on it stays set until then. Null before
// CatchConsoleEvents, or when it could not be made.
void* ConsoleWakeEvent();

// What the system's handler does with one control event (CTRL_C_EVENT,
// CTRL_CLOSE_EVENT ...), minus the waiting for the end: notes a
// termination request and says true for the five events above, false
// (leave it to the next handler) for anything else.
bool NoteConsoleEvent(unsigned long controlType);

}  // namespace keyloom::platform::windows
