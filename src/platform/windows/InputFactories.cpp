#include "platform/KeyInjector.h"
#include "platform/KeyboardHookSource.h"
#include "platform/Shell.h"
#include "platform/windows/WindowsHookSource.h"
#include "platform/windows/WindowsKeyInjector.h"
#include "platform/windows/WindowsShell.h"

namespace keyloom::platform {

// The low-level hook sees every keyboard of the desktop; which keys belong
// to keyloom's keyboard is the engine's business (it acts only while that
// keyboard is connected), so the ids choose nothing here.
std::unique_ptr<IKeyboardHookSource> CreateKeyboardHookSource(int32_t, int32_t) {
  return windows::MakeWindowsHookSource();
}

// Injected keys go through the system's own input queue, so they share the
// key state of every keyboard without help from the hook.
std::unique_ptr<IKeyInjector> CreateKeyInjector(IKeyboardHookSource*) { return windows::MakeWindowsKeyInjector(); }

std::unique_ptr<IShell> CreateShell() { return windows::MakeWindowsShell(); }

}  // namespace keyloom::platform
