#include "platform/windows/WindowsHookSource.h"

#include "platform/windows/LowLevelKeyRecord.h"

#include <windows.h>

#include <atomic>

namespace keyloom::platform::windows {
namespace {

class WindowsHookSource;

// The hook procedure is a plain function; it finds its source here. Only
// the installing (UI) thread calls it, but another thread may ask whether a
// source is installed.
std::atomic<WindowsHookSource*> installedSource{nullptr};

LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam);

class WindowsHookSource final : public IKeyboardHookSource {
 public:
  ~WindowsHookSource() override { Uninstall(); }

  bool Install(int hookType, HookProcedure procedure) override {
    if (hookType != kWhKeyboardLl || !procedure || hook_) return false;
    WindowsHookSource* none = nullptr;
    if (!installedSource.compare_exchange_strong(none, this)) return false;
    procedure_ = std::move(procedure);
    hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboardProc, GetModuleHandleW(nullptr), 0);
    if (!hook_) {
      procedure_ = nullptr;
      installedSource = nullptr;
      return false;
    }
    return true;
  }

  bool Uninstall() override {
    if (!hook_) return false;
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    installedSource = nullptr;
    procedure_ = nullptr;
    return true;
  }

  intptr_t CallNext(int code, uint32_t message, KBDLLHOOKSTRUCT* event) override {
    if (!event) return CallNextHookEx(nullptr, code, message, 0);
    ::KBDLLHOOKSTRUCT system{};
    system.vkCode = event->vkCode;
    system.scanCode = event->scanCode;
    system.flags = event->flags & kSystemHookFlags;
    system.time = event->time;
    system.dwExtraInfo = event->dwExtraInfo;
    return CallNextHookEx(nullptr, code, message, reinterpret_cast<LPARAM>(&system));
  }

  LRESULT OnEvent(int code, WPARAM wParam, LPARAM lParam) {
    KBDLLHOOKSTRUCT record = ToEngineRecord(*reinterpret_cast<const ::KBDLLHOOKSTRUCT*>(lParam));
    if (IsOwnInjectedKey(record)) return CallNextHookEx(nullptr, code, wParam, lParam);
    return procedure_(code, static_cast<uint32_t>(wParam), &record);
  }

 private:
  HHOOK hook_ = nullptr;
  HookProcedure procedure_;
};

LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  WindowsHookSource* source = installedSource.load();
  // A negative code must go on untouched; the system asks nothing else of it.
  if (code != HC_ACTION || !source || lParam == 0) return CallNextHookEx(nullptr, code, wParam, lParam);
  return source->OnEvent(code, wParam, lParam);
}

}  // namespace

std::unique_ptr<IKeyboardHookSource> MakeWindowsHookSource() { return std::make_unique<WindowsHookSource>(); }

}  // namespace keyloom::platform::windows
