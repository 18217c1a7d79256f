#include <windows.h>

#include "platform/WindowMark.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowMarks.h"

namespace keyloom::platform {
namespace {

// Any value but null: GetPropW's null means "no such property".
const HANDLE kMarked = reinterpret_cast<HANDLE>(static_cast<intptr_t>(1));

// Only a window of this process is ever marked: a handle that is no
// system window (Qt's offscreen windows number theirs 1, 2, ...) may still
// name some other program's window.
bool OwnWindow(HWND window) {
  DWORD processId = 0;
  return IsWindow(window) && GetWindowThreadProcessId(window, &processId) != 0 &&
         processId == GetCurrentProcessId();
}

}  // namespace

bool SystemWindowsCarryMarks() { return true; }

bool MarkWindow(uintptr_t nativeWindow, const std::string& name) {
  std::wstring property;
  const auto window = reinterpret_cast<HWND>(nativeWindow);
  if (!OwnWindow(window) || !windows::WidenUtf8(name, property) || property.empty()) return false;
  return SetPropW(window, property.c_str(), kMarked) != FALSE;
}

void UnmarkWindow(uintptr_t nativeWindow, const std::string& name) {
  std::wstring property;
  const auto window = reinterpret_cast<HWND>(nativeWindow);
  if (!OwnWindow(window) || !windows::WidenUtf8(name, property) || property.empty()) return;
  RemovePropW(window, property.c_str());
}

int RaiseMarkedWindows(const std::string& name) {
  const std::vector<uintptr_t> marked = windows::MarkedTopLevelWindows(name);
  for (const uintptr_t handle : marked) {
    const auto window = reinterpret_cast<HWND>(handle);
    // Asynchronous for another process's window: a keyloom that hangs
    // (which is why it did not answer) must not hang this start too.
    const bool own = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    const auto show = [window, own](int command) {
      return own ? ShowWindow(window, command) : ShowWindowAsync(window, command);
    };
    if (IsIconic(window))
      show(SW_RESTORE);
    else if (!IsWindowVisible(window))
      show(SW_SHOW);
    SetForegroundWindow(window);
  }
  return static_cast<int>(marked.size());
}

namespace windows {
namespace {

struct Walk {
  const wchar_t* property;
  std::vector<uintptr_t> found;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
  auto* walk = reinterpret_cast<Walk*>(context);
  if (GetPropW(window, walk->property) != nullptr) walk->found.push_back(reinterpret_cast<uintptr_t>(window));
  return TRUE;
}

}  // namespace

std::vector<uintptr_t> MarkedTopLevelWindows(const std::string& name) {
  std::wstring property;
  if (!WidenUtf8(name, property) || property.empty()) return {};
  Walk walk{property.c_str(), {}};
  EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

}  // namespace windows
}  // namespace keyloom::platform
