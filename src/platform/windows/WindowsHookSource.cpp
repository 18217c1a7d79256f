#include "platform/windows/WindowsHookSource.h"

#include "platform/ThreadPriority.h"
#include "platform/windows/LowLevelKeyRecord.h"

#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

namespace keyloom::platform::windows {
namespace {

class WindowsHookSource;

// The hook procedure is a plain function; it finds its source here. Only
// the hook's thread calls it, but another thread may ask whether a source
// is installed.
std::atomic<WindowsHookSource*> installedSource{nullptr};

LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam);

class WindowsHookSource final : public IKeyboardHookSource {
 public:
  ~WindowsHookSource() override { Uninstall(); }

  bool Install(int hookType, HookProcedure procedure) override {
    if (hookType != kWhKeyboardLl || !procedure || thread_.joinable()) return false;
    WindowsHookSource* none = nullptr;
    if (!installedSource.compare_exchange_strong(none, this)) return false;
    procedure_ = std::move(procedure);
    std::promise<bool> installed;
    std::future<bool> answer = installed.get_future();
    // The promise lives with the thread, which may still be inside
    // set_value when this thread has its answer.
    thread_ = std::thread([this, promise = std::move(installed)]() mutable { Serve(promise); });
    if (!answer.get()) {
      thread_.join();
      procedure_ = nullptr;
      installedSource = nullptr;
      return false;
    }
    return true;
  }

  // Ends the hook's thread, which unhooks first: once this returns, the
  // procedure runs no more.
  bool Uninstall() override {
    if (!thread_.joinable()) return false;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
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
  // The hook's thread: installs the hook, then serves it until WM_QUIT.
  void Serve(std::promise<bool>& installed) {
    (void)MakeCurrentThreadRealtime();
    threadId_ = GetCurrentThreadId();
    // The thread's message queue exists before Install returns, so an
    // Uninstall's WM_QUIT is never lost.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboardProc, GetModuleHandleW(nullptr), 0);
    installed.set_value(hook != nullptr);
    if (hook == nullptr) return;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    UnhookWindowsHookEx(hook);
  }

  std::thread thread_;
  DWORD threadId_ = 0;  // written before Install returns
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
