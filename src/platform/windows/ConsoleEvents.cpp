#include "platform/windows/ConsoleEvents.h"

#include <windows.h>

#include <atomic>

namespace keyloom::platform::windows {
namespace {

std::atomic<bool> g_requested{false};
// Manual-reset: stays set for every waiter once a request came.
HANDLE g_requestedEvent = nullptr;
// Auto-reset: wakes the watcher once per request.
HANDLE g_wakeEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD controlType) {
  if (!NoteConsoleEvent(controlType)) return FALSE;
  switch (controlType) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process as soon as this returns: the handler's
      // thread waits here while the UI thread saves and ends the process,
      // or until the system's own time-out ends it anyway.
      Sleep(INFINITE);
      return TRUE;
    default:
      return TRUE;
  }
}

}  // namespace

bool NoteConsoleEvent(unsigned long controlType) {
  switch (controlType) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return false;
  }
  g_requested = true;
  if (g_requestedEvent) SetEvent(g_requestedEvent);
  if (g_wakeEvent) SetEvent(g_wakeEvent);
  return true;
}

void CatchConsoleEvents() {
  static const bool caught = [] {
    g_requestedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != FALSE;
  }();
  (void)caught;
}

bool ConsoleTerminationRequested() { return g_requested; }

bool WaitForConsoleTermination(int timeoutMs) {
  if (g_requested || !g_requestedEvent) return g_requested;
  WaitForSingleObject(g_requestedEvent, timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs));
  return g_requested;
}

void* ConsoleWakeEvent() { return g_wakeEvent; }

}  // namespace keyloom::platform::windows
